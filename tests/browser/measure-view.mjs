// Times a drive report in headless Chromium: how long the page takes to show its first view
// (from the start of loading to the page's ready mark), and how long each scrubbing step takes
// to draw (300 jumps across the drive, one per animation frame): the page's own drawing time
// (draw_ms) and the time from the jump to the next frame (step_ms). Prints one line:
//   bytes=<b> first_view_ms=<m> draw_ms_median=<m> draw_ms_p95=<m> step_ms_median=<m> step_ms_p95=<m>
// Usage: node measure-view.mjs REPORT.html   (bench/report_hour.sh KEEP=FILE makes one)
import { statSync } from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { chromium } from "playwright-core";

const report = path.resolve(process.argv[2]);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync"],
});
try {
  const views = [];
  for (let run = 0; run < 3; ++run) {
    const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
    await page.goto(pathToFileURL(report).href);
    await page.waitForSelector("body[data-ready=true]");
    views.push(await page.evaluate(() => Number(document.body.dataset.readyAt)));
    if (run < 2) await page.close();
    else {
      const steps = await page.evaluate(async () => {
        const r = window.velkorReport, times = [], draws = [];
        const frame = () => new Promise((done) => requestAnimationFrame(done));
        await frame();
        for (let k = 0; k < 300; ++k) {
          const t0 = performance.now();
          r.seek(Math.floor((k * 7919 * 121) % r.ticks));
          await frame();  // the page draws in this frame
          await new Promise((done) => setTimeout(done, 0));
          times.push(performance.now() - t0);
          draws.push(r.renderMs());
        }
        return [times.sort((a, b) => a - b), draws.sort((a, b) => a - b)];
      });
      const at = (list, q) => list[Math.min(list.length - 1, Math.floor(q * list.length))].toFixed(1);
      views.sort((a, b) => a - b);
      console.log(`bytes=${statSync(report).size} first_view_ms=${views[1].toFixed(0)} ` +
                  `draw_ms_median=${at(steps[1], 0.5)} draw_ms_p95=${at(steps[1], 0.95)} ` +
                  `step_ms_median=${at(steps[0], 0.5)} step_ms_p95=${at(steps[0], 0.95)}`);
    }
  }
} finally {
  await browser.close();
}
