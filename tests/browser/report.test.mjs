// Opens drive reports that velkor-sim writes in headless Chromium (Debian's /usr/bin/chromium,
// driven by playwright-core) and checks them against the trace of the same run: no console
// error and no network request; a turn's graph has as many line segments as the DrawLine calls
// of its frame in the trace, and the frame viewer lists that frame's calls as the trace does;
// scrubbing to a tick puts the car where sim_print put it; the page works from the keyboard
// alone; axe-core finds no serious or critical issue. Last, a longer drive is opened at a turn
// and photographed for the player's guide. A plugin of another kind (the speedometer fixture,
// without a profile) gets the generic page: its drawing, the timeline and the host's events, and
// no word of turns or drills; and a drive with placements (a scenario's, the drill's, a replay's
// jump) draws no line across one and never a speed above the car's top speed.
// Usage: node report.test.mjs BUILD_DIR [SCREENSHOT.png]
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
const build = path.resolve(process.argv[2] || path.join(root, "build"));
const screenshot = path.resolve(process.argv[3] || path.join(build, "drive-report.png"));
const sim = path.join(build, "velkor-sim");
const work = mkdtempSync(path.join(tmpdir(), "report-test-"));

let failures = 0;
function check(ok, what, detail = "") {
  console.log((ok ? "ok   " : "FAIL ") + what + (ok || !detail ? "" : ": " + detail));
  if (!ok) failures += 1;
}

// Corvane's profile, as its scenarios read it.
const profile = "sim_profile " + path.join(root, "examples/corvane.profile");

// Runs a script with --trace and --report (and more options: another plugin); returns the
// trace's lines and the page's path.
function run(name, script, options = []) {
  const scriptPath = path.join(work, name + ".vsim");
  writeFileSync(scriptPath, script);
  const trace = path.join(work, name + ".trace"), report = path.join(work, name + ".html");
  execFileSync(sim, ["--no-settings", ...options, "--trace", trace, "--report", report, name + ".vsim"], {
    cwd: work, stdio: ["ignore", "ignore", "inherit"] });
  return { lines: readFileSync(trace, "utf8").split("\n"), report };
}

// Whether any run of the field's path goes across one of the placements.
async function runsAcrossPlacements(page) {
  return page.evaluate(() => {
    const r = window.velkorReport, runs = r.pathRuns();
    return r.placed.filter((t) => runs.some(([from, to]) => from < t && t <= to));
  });
}

// The calls of frame N as the trace lists them.
function traceFrame(lines, number) {
  const start = lines.indexOf("frame " + number);
  if (start < 0) return null;
  const calls = [];
  for (let i = start + 1; i < lines.length; ++i) {
    if (!/^(SetColor|SetPosition|DrawLine|FillBox|DrawString|Project) /.test(lines[i])) break;
    calls.push(lines[i]);
  }
  return calls;
}

// Chromium as this machine runs it: no sandbox (root), and none of its own connections.
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});

async function open(report, viewport = { width: 1400, height: 1000 }) {
  const page = await browser.newPage({ viewport });
  const problems = [];
  const own = pathToFileURL(report).href;
  page.on("console", (m) => { if (m.type() === "error") problems.push("console: " + m.text()); });
  page.on("pageerror", (e) => problems.push("page error: " + e.message));
  page.on("request", (r) => { if (r.url() !== own) problems.push("request: " + r.url()); });
  await page.goto(own);
  await page.waitForSelector("body[data-ready=true]");
  return { page, problems };
}

try {
  // A free turn as in examples/free_turn.vsim, a frame every other tick, the car printed after
  // the turn; then a turn the other way.
  const free = run("free", [
    profile, "turn_mode free", "sim_autoframe 2", "sim_car 0 -3000 17 16384", "sim_ball 0 0 92.75",
    "sim_drive 120 throttle=1", "sim_drive 40 throttle=1 steer=1 boost=1",
    "sim_drive 30 throttle=1 steer=1 boost=1 powerslide=1", "sim_drive 20 throttle=1 steer=0.5",
    "sim_drive 80 throttle=1", "sim_drive 7 throttle=1", "sim_print",
    "sim_drive 60 throttle=0.5 steer=-1 powerslide=1", "sim_drive 100 throttle=1", ""].join("\n"));
  const printedAt = 120 + 40 + 30 + 20 + 80 + 7 - 1;  // the tick index sim_print follows
  const car = free.lines.find((l) => l.startsWith("car ")).split(" ");
  const { page, problems } = await open(free.report);

  // The page opens at the end of the first turn, its frame drawn; the frame viewer shows the
  // plugin's 13 px text at 12 px or more.
  const opened = await page.evaluate(() => {
    const r = window.velkorReport, tick = Number(document.getElementById("scrub").value);
    const lines = r.shownAt(tick) < 0 ? [] : r.frameLines(r.shown[r.shownAt(tick)].frame);
    const zoom = document.getElementById("frame").getBoundingClientRect().width / r.frameSize[0];
    return { tick, end: r.turns[0].end, draws: lines.filter((l) => /^(DrawLine|FillBox|DrawString) /.test(l)).length, zoom };
  });
  check(opened.tick === opened.end && opened.draws > 0, "the page opens at the first turn's end, on a frame that draws",
        JSON.stringify(opened));
  check(13 * opened.zoom >= 12, "the frame viewer's text is 12 px or more", (13 * opened.zoom).toFixed(1) + " px");
  // The outlines: the pixels 1 to 2 px beside the lines of a colour (away from the other
  // drawing) show the contrasting outline, not the background: white beside the black run on
  // the dark background, black beside the white run on the light one.
  const outlined = (color, light) => page.evaluate(([color, light]) => {
    const r = window.velkorReport, canvas = document.getElementById("frame"), s = r.frameScale();
    const pixels = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height);
    const shade = (x, y) => { const i = (Math.floor((y + 0.5) * s) * canvas.width + Math.floor((x + 0.5) * s)) * 4; return (pixels.data[i] + pixels.data[i + 1] + pixels.data[i + 2]) / 3; };
    const mine = [], others = [], boxes = [];
    let now = "", pos = [0, 0];
    for (const line of r.frameLines(r.shown[r.shownAt(Number(document.getElementById("scrub").value))].frame)) {
      const f = line.split(" "), n = f.slice(1).map(Number);
      if (f[0] === "SetColor") now = f.slice(1, 4).join(" ");
      else if (f[0] === "SetPosition") pos = n;
      else if (f[0] === "DrawLine") (now === color ? mine : others).push(n.map((v) => v + 0.5));
      else if (f[0] === "FillBox") boxes.push([pos[0], pos[1], pos[0] + n[0], pos[1] + n[1]]);
      else if (f[0] === "DrawString") {
        const text = line.slice(line.indexOf('"') + 1, line.lastIndexOf('"')), sc = line.slice(line.lastIndexOf('"') + 1).trim().split(" ").map(Number);
        boxes.push([pos[0], pos[1], pos[0] + 8 * text.length * (sc[0] || 1), pos[1] + 16 * (sc[1] || 1)]);
      }
    }
    const dist = (x, y, l) => { const dx = l[2] - l[0], dy = l[3] - l[1], q = dx * dx + dy * dy;
      const t = q ? Math.max(0, Math.min(1, ((x - l[0]) * dx + (y - l[1]) * dy) / q)) : 0; return Math.hypot(x - l[0] - t * dx, y - l[1] - t * dy); };
    const near = (x, y, set) => Math.min(...set.map((l) => dist(x, y, l)));
    const seen = new Set();
    let sampled = 0, outlinedBeside = 0;
    for (const l of mine) {
      for (let y = Math.floor(Math.min(l[1], l[3])) - 3; y <= Math.max(l[1], l[3]) + 3; ++y) {
        for (let x = Math.floor(Math.min(l[0], l[2])) - 3; x <= Math.max(l[0], l[2]) + 3; ++x) {
          if (seen.has(x + "," + y)) continue;
          seen.add(x + "," + y);
          const d = near(x + 0.5, y + 0.5, mine);
          if (d < 1.2 || d > 2 || (others.length && near(x + 0.5, y + 0.5, others) < 4)) continue;
          if (boxes.some((b) => x >= b[0] - 4 && x <= b[2] + 4 && y >= b[1] - 4 && y <= b[3] + 4)) continue;
          sampled += 1;
          const v = shade(x, y);
          if (light ? v < 80 : v > 160) outlinedBeside += 1;
        }
      }
    }
    return { sampled, outlinedBeside };
  }, [color, light]);
  const black = await outlined("0 0 0", false);
  check(black.sampled > 0 && black.outlinedBeside >= 0.8 * black.sampled, "on the dark background the black run is outlined in white", JSON.stringify(black));
  await page.selectOption("#frame-bg", "#c4c9ce");
  const white = await outlined("255 255 255", true);
  check(white.sampled > 0 && white.outlinedBeside >= 0.8 * white.sampled, "on the light background the white run is outlined in black", JSON.stringify(white));
  await page.selectOption("#frame-bg", "#0b0e11");

  // The turns: each graph's segments against its frame in the trace, and the frame viewer's
  // lines against the trace's.
  const turns = await page.evaluate(() => window.velkorReport.turns.length);
  check(turns === 2, "two turns finished", "found " + turns);
  for (let k = 0; k < turns; ++k) {
    await page.click(`#turns button[data-turn="${k}"]`);
    const graph = await page.$eval("#turn-graph", (c) => ({ segments: Number(c.dataset.segments), frame: Number(c.dataset.frame) }));
    const calls = traceFrame(free.lines, graph.frame);
    const drawLines = calls ? calls.filter((l) => l.startsWith("DrawLine ")).length : -1;
    check(graph.segments > 0 && graph.segments === drawLines,
          `turn ${k + 1}: ${graph.segments} segments on the page, ${drawLines} DrawLine calls in frame ${graph.frame} of the trace`);
    await page.waitForFunction((n) => document.getElementById("frame-label").textContent.startsWith("frame " + n + ","), graph.frame);
    // The list follows the frame once scrubbing rests.
    await page.waitForFunction((n) => document.querySelectorAll("#calls option").length === n, calls ? calls.length : 0);
    const listed = await page.$$eval("#calls option", (os) => os.map((o) => o.textContent));
    check(JSON.stringify(listed) === JSON.stringify(calls),
          `turn ${k + 1}: the frame viewer lists frame ${graph.frame}'s ${listed.length} calls as the trace does`);
  }

  // Scrubbing: the car where sim_print put it.
  await page.evaluate((t) => window.velkorReport.seek(t), printedAt);
  await page.waitForFunction((t) => document.getElementById("scrub").value === String(t), printedAt);
  // The seek draws on the next animation frame: wait until the car's line names that tick.
  await page.waitForFunction((t) => document.getElementById("car").dataset.tick === String(t), printedAt);
  const shown = await page.$eval("#car", (e) => [Number(e.dataset.x), Number(e.dataset.y)]);
  check(Math.abs(shown[0] - Number(car[1])) <= 0.006 && Math.abs(shown[1] - Number(car[2])) <= 0.006,
        `scrubbed to tick ${printedAt}, the car is at ${shown.join(" ")} (the trace: ${car[1]} ${car[2]})`);

  // Keyboard only: Tab to the slider, End, Home, arrows, Page Up; Play and Pause with Space;
  // a call picked in the list with the arrows.
  const focusBy = async (id) => {
    for (let i = 0; i < 40; ++i) {
      await page.keyboard.press("Tab");
      if (await page.evaluate(() => document.activeElement && document.activeElement.id) === id) return true;
    }
    return false;
  };
  const value = () => page.$eval("#scrub", (e) => Number(e.value));
  await page.evaluate(() => document.activeElement && document.activeElement.blur());
  check(await focusBy("scrub"), "Tab reaches the slider");
  await page.keyboard.press("End");
  const last = await page.evaluate(() => window.velkorReport.ticks - 1);
  check(await value() === last, "End goes to the last tick");
  await page.keyboard.press("Home");
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("ArrowRight");
  check(await value() === 2, "Home and two Right arrows give tick 2", String(await value()));
  await page.keyboard.press("PageUp");
  check(await value() === 122, "Page Up goes a second on", String(await value()));
  await page.waitForFunction(() => document.getElementById("tick-label").textContent.startsWith("tick 122 "));
  await page.keyboard.press("Shift+Tab");
  await page.keyboard.press("Shift+Tab");
  check(await page.evaluate(() => document.activeElement.id) === "play", "Shift+Tab goes back to Play");
  await page.keyboard.press("Space");
  await page.waitForFunction(() => Number(document.getElementById("scrub").value) > 130);
  await page.keyboard.press("Space");
  check(await page.$eval("#play", (b) => b.getAttribute("aria-pressed")) === "false", "Space plays and pauses");
  await page.evaluate(() => window.velkorReport.seek(window.velkorReport.turns[0].end));
  // Drawn at that tick, and the list holds the frame shown there (it follows 60 ms later).
  await page.waitForFunction(() => document.getElementById("car").dataset.tick === String(window.velkorReport.turns[0].end));
  await page.waitForFunction(() => document.getElementById("calls").dataset.shown ===
    String(window.velkorReport.shownAt(window.velkorReport.turns[0].end)));
  check(await page.$$eval("#calls option", (os) => os.length) > 0, "the list holds the calls of the frame shown");
  await page.evaluate(() => document.activeElement.blur());
  check(await focusBy("calls"), "Tab reaches the list of calls");
  await page.keyboard.press("ArrowDown");
  const picked = await page.$eval("#call-info", (e) => e.textContent);
  check(/^(SetColor|SetPosition|DrawLine|FillBox|DrawString|Project) /.test(picked), "an arrow picks a call and shows its trace line", picked);

  // Accessibility: axe-core in the page.
  await page.evaluate(readFileSync(path.join(here, "node_modules/axe-core/axe.min.js"), "utf8"));
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations
    .map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.length })));
  const serious = violations.filter((v) => v.impact === "serious" || v.impact === "critical");
  check(serious.length === 0, "axe-core finds no serious issue", JSON.stringify(serious));
  check(problems.length === 0, "no console error and no network request", problems.join("; "));
  await page.close();

  // Two minutes of turning, for the player's guide: opened at the end of its fifth turn.
  const csv = execFileSync("python3", [path.join(root, "bench/make_drive.py"), "--minutes", "2"]);
  writeFileSync(path.join(work, "drive.csv"), csv);
  const long = run("long", profile + "\nturn_mode free\nsim_autoframe 2\nsim_replay drive.csv\n");
  const shot = await open(long.report, { width: 1400, height: 1200 });
  const turn = await shot.page.evaluate(() => window.velkorReport.turns[4]);
  check(turn !== undefined, "the two-minute drive has at least five turns");
  if (turn) {
    await shot.page.click('#turns button[data-turn="4"]');
    // The light background shows the graph's black parts (all three inputs held).
    await shot.page.selectOption("#frame-bg", "#c4c9ce");
    await shot.page.evaluate(() => document.activeElement.blur());
  }
  await shot.page.waitForTimeout(100);
  await shot.page.screenshot({ path: screenshot, fullPage: true });
  console.log("screenshot: " + screenshot);
  check(shot.problems.length === 0, "the long drive: no console error and no network request", shot.problems.join("; "));
  await shot.page.close();

  // The speedometer without a profile: the generic page.
  const speedo = run("speedo", [
    "sim_autoframe 4", "sim_car 0 -3000 17 16384", "sim_ball 0 0 92.75", "sim_drive 200 throttle=1 boost=1",
    "sim_drive 60 throttle=1 steer=1", "speedo_units kph", "sim_car 0 0 17 0", "sim_drive 90 throttle=1", ""].join("\n"),
    ["--plugin", path.join(build, "fixtures/speedometer_module.so")]);
  const generic = await open(speedo.report);
  const words = await generic.page.evaluate(() => document.body.innerText);
  const named = (words.match(/\b(turns?|drills?|custom.training|passed|failed)\b/gi) || []);
  check(named.length === 0, "the speedometer's page says nothing of turns or drills", named.join(", "));
  check(await generic.page.$eval("#turns-box", (e) => e.hidden) && await generic.page.$eval("#graph-box", (e) => e.hidden),
        "the speedometer's page has no panel of finished items");
  check(await generic.page.$eval("#legend", (e) => e.hidden), "without a palette the path has no legend of inputs");
  const firstDrawn = await generic.page.evaluate(() => {
    const r = window.velkorReport, k = r.shownAt(Number(document.getElementById("scrub").value));
    return k < 0 ? [] : r.frameLines(r.shown[k].frame);
  });
  check(firstDrawn.some((l) => l.startsWith("DrawString ")), "without finished items the page opens on the first frame that draws", firstDrawn.join(" | "));
  const summary = await generic.page.$eval("#summary", (e) => e.innerText);
  check(/Car placed\s+1/.test(summary) && /Ball contacts/.test(summary), "the summary gives the host's events", summary);
  await generic.page.evaluate(() => window.velkorReport.seek(150));
  await generic.page.waitForFunction(() => /^frame \d+,/.test(document.getElementById("frame-label").textContent));
  await generic.page.waitForFunction(() => document.querySelectorAll("#calls option").length > 0);
  const speedoCalls = await generic.page.$$eval("#calls option", (os) => os.map((o) => o.textContent));
  check(speedoCalls.some((l) => /^DrawString ".* uu\/s" 1.5 1.5$/.test(l)), "the frame viewer shows the speedometer's drawing", speedoCalls.join(" | "));
  check((await runsAcrossPlacements(generic.page)).length === 0, "the speedometer's path has no line across the placement");
  check(generic.problems.length === 0, "the generic page: no console error and no network request", generic.problems.join("; "));
  await generic.page.close();

  // Placements: a drill set up again (turn_reset), a scenario's sim_car, and a replay whose car
  // jumps back: the path breaks at each, and the speed stays the car's own.
  writeFileSync(path.join(work, "jump.csv"), "x,y,yaw,throttle\n" +
    Array.from({ length: 60 }, (_, i) => (i < 30 ? [i * 15, 0] : [(i - 30) * 15 - 2000, 500]).join(",") + ",0,1").join("\n") + "\n");
  const placed = run("placed", [profile, "turn_mode fixed", "sim_autoframe 4", "sim_drive 150 throttle=1", "sim_drive 100 steer=-1 throttle=1",
    "turn_reset", "sim_drive 80 throttle=1 boost=1", "sim_car 1000 1000 17 0", "sim_drive 50 throttle=1", "sim_replay jump.csv", ""].join("\n"));
  const jumps = await open(placed.report);
  const placedTicks = await jumps.page.evaluate(() => window.velkorReport.placed);
  check(placedTicks.length >= 3, "the drill's, the scenario's and the replay's placements are noted", JSON.stringify(placedTicks));
  const across = await runsAcrossPlacements(jumps.page);
  check(across.length === 0, "no line of the field's path goes across a placement", JSON.stringify(across));
  const fastest = await jumps.page.evaluate(() => Math.max(...window.velkorReport.speeds()));
  check(fastest > 0 && fastest <= 2300, "the fastest speed shown is at most the car's top speed", String(fastest));
  check(jumps.problems.length === 0, "the drive with placements: no console error and no network request", jumps.problems.join("; "));
  await jumps.page.close();
  // Tries: two tries from the same place along +x, one at 10 units a tick for 20 ticks, one at
  // 20 for 10 (each ended by the next placement, so neither has a number). Aligned at their
  // starts they overlay with 19 and 9 segments; at 100 units travelled the first is at its
  // 10th tick and the second at its 5th: the second is 5 ticks sooner.
  const ticks = (step, count) => Array.from({ length: count }, (_, i) => "sim_tick x=" + step * (i + 1));
  const practice = run("tries", [profile,
    'sim_try "free turns" start=placed+exercise end=caption clock=moved number=caption', "turn_mode free",
    "sim_car 0 0 17 0", ...ticks(10, 20), "sim_car 0 0 17 0", ...ticks(20, 10), "sim_car 0 0 17 0", ""].join("\n"));
  const tries = await open(practice.report);
  const listed = await tries.page.evaluate(() => window.velkorReport.tries.map((t) => [t.index, t.ticks, t.number]));
  check(JSON.stringify(listed) === "[[1,20,null],[2,10,null]]", "the table lists both tries, without a number", JSON.stringify(listed));
  await tries.page.evaluate(() => window.velkorReport.tick([1, 2]));
  const segments = await tries.page.evaluate(() => window.velkorReport.overlaySegments());
  check(JSON.stringify(segments) === "[19,9]", "the overlay draws 19 and 9 segments", JSON.stringify(segments));
  const delta = await tries.page.evaluate(() => window.velkorReport.deltaAt(2, 100));
  check(delta !== null && Math.abs(delta + 5) < 1e-9, "at 100 units travelled the second try is 5 ticks sooner", String(delta));
  const cells = await tries.page.$$eval("#tries-table tbody td:nth-child(5)", (tds) => tds.map((td) => td.textContent));
  check(cells.length === 2 && cells.every((c) => c === "no value"), "a try without a number shows no value, not 0", cells.join(", "));
  const best = await tries.page.$eval("#consistency tbody td:nth-child(4)", (td) => td.textContent);
  check(best === "no value", "the consistency panel's best shows no value", best);
  // Sorting by ticks puts the shorter try first.
  await tries.page.click("#tries-table thead button:text-is('ticks')");
  const order = await tries.page.$$eval("#tries-table tbody td:nth-child(2)", (tds) => tds.map((td) => td.textContent));
  check(order.join(",") === "2,1", "sorted by ticks, the shorter try first", order.join(","));
  check(tries.problems.length === 0, "the tries' page: no console error and no network request", tries.problems.join("; "));
  await tries.page.close();
  // A drive of 200,000 finished items (a plugin that finishes one a frame): the page shows,
  // its list holds only the rows in view, and the last item is reached by scrolling.
  const many = 200000;
  const items = run("items", ['sim_caption item "done in {ticks} ticks"', "sim_autoframe 1",
    `sim_drive ${many} throttle=1`, ""].join("\n"),
    ["--plugin", path.join(build, "fixtures/item_counter_module.so")]);
  const big = await open(items.report);
  check(await big.page.evaluate(() => window.velkorReport.turns.length) === many, `the page lists ${many} items`);
  const rows = await big.page.$$eval("#turns li", (ls) => ls.length);
  check(rows > 0 && rows < 100, "the list holds only the rows in view", String(rows));
  check(/shortest 5, longest 5, mean 5 ticks/.test(await big.page.$eval("#summary", (e) => e.innerText)), "the summary gives the items' lengths");
  await big.page.$eval("#turns-scroll", (e) => { e.scrollTop = e.scrollHeight; });
  await big.page.waitForSelector(`#turns button[data-turn="${many - 1}"]`);
  await big.page.click(`#turns button[data-turn="${many - 1}"]`);
  check(await big.page.$eval(`#turns button[data-turn="${many - 1}"]`, (b) => b.getAttribute("aria-current")) === "true", "the last item, scrolled to, is chosen");
  console.log("first view of " + many + " items: " + await big.page.evaluate(() => document.body.dataset.readyAt) + " ms after the page began");
  check(big.problems.length === 0, "the page of many items: no console error", big.problems.join("; "));
  await big.page.close();
  // A frame that does not shrink (a text of two-byte characters that rarely repeat) is deflated as a
  // stored block, which the page's inflater reads as it reads fixed codes.
  let seed = 7;
  const han = Array.from({ length: 600 }, () => { seed = (seed * 48271) % 2147483647; return String.fromCodePoint(0x100 + seed % 0x700); }).join("");
  const stored = run("stored", [`items_ticks ${han}`, "sim_frame", ""].join("\n"),
    ["--plugin", path.join(build, "fixtures/item_counter_module.so")]);
  const framesLine = readFileSync(stored.report, "utf8").match(/<script type="text\/plain" id="frames">([^<]*)<\/script>/)[1].trim();
  const firstByte = Buffer.from(framesLine.split("\n")[0], "base64")[0];
  check(((firstByte >> 1) & 3) === 0, "the frame's stream is a stored block", String(firstByte));
  const storedPage = await open(stored.report);
  await storedPage.page.evaluate(() => window.velkorReport.seek(0));
  await storedPage.page.waitForFunction(() => document.getElementById("calls").dataset.shown === "0");
  const storedCalls = await storedPage.page.$$eval("#calls option", (os) => os.map((o) => o.textContent));
  check(JSON.stringify(storedCalls) === JSON.stringify(traceFrame(stored.lines, 1)), "the page reads the stored frame's calls as the trace has them", storedCalls.join(" | "));
  check(storedPage.problems.length === 0, "the stored frame: no console error", storedPage.problems.join("; "));
  await storedPage.page.close();
  // At a picture size other than the default, the page's Project calls answer as the run's did
  // (the drill's target lines are projected from the ball).
  const projected = run("projected", [profile, "turn_mode fixed", "sim_autoframe 10", "sim_drive 60 throttle=1", ""].join("\n"),
    ["--png-size", "800x450"]);
  const proj = await open(projected.report);
  const distinct = await proj.page.evaluate(() => window.velkorReport.frameNumbers.length);
  let projectLines = 0, projectMismatch = "";
  for (let k = 0; k < distinct; ++k) {
    const [number, pageLines] = await proj.page.evaluate((i) => [window.velkorReport.frameNumbers[i], window.velkorReport.frameLines(i)], k);
    const traced = traceFrame(projected.lines, number) || [];
    const fromPage = pageLines.filter((l) => l.startsWith("Project ")), fromTrace = traced.filter((l) => l.startsWith("Project "));
    projectLines += fromPage.length;
    if (JSON.stringify(fromPage) !== JSON.stringify(fromTrace)) projectMismatch = `frame ${number}: ${fromPage.join(" | ")} against ${fromTrace.join(" | ")}`;
  }
  check(projectLines > 0 && projectMismatch === "", `at 800x450 the page's ${projectLines} Project lines are the trace's`, projectMismatch);
  await proj.page.close();
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}
if (failures > 0) {
  console.log(failures + " check(s) failed");
  process.exit(1);
}
console.log("all checks passed");
