# Corvane's profile: what its console variables and its drawing mean, for velkor-sim's live
# window and drive report (the host itself knows no plugin). A scenario reads it with
#   sim_profile corvane.profile
# Every line is a profile directive (docs/plugin-authors.md, "A profile for your plugin").

# The exercises, named by the variables that run them; the fixed drill judges the approach while
# turn_fixed_freeze is not 0 (it freezes car and ball at a wrong one).
sim_exercise "free turns" turn_mode=free
sim_exercise "fixed drill" turn_mode=fixed drill judged-by=turn_fixed_freeze
sim_exercise "custom training" turn_customtraining=1

# A finished turn: the turn graph's caption gives its ticks.
sim_caption turn "Total # ticks: {ticks}"

# The turn graph's colours by the inputs held, and its legend's labels, for the report's path.
sim_path_colour none 255 255 255 nothing
sim_path_colour steer 0 0 255 steer
sim_path_colour boost 255 0 0 boost
sim_path_colour boost+steer 255 0 255 "boost + steer"
sim_path_colour powerslide 0 255 0 powerslide
sim_path_colour powerslide+steer 0 255 255 "powerslide + steer"
sim_path_colour boost+powerslide 255 255 0 "boost + powerslide"
sim_path_colour boost+powerslide+steer 0 0 0 "boost + powerslide + steer"

# The drill's help line and cues ({ticks}: from the try's start to its first touch of the ball;
# a touch while turn_fixed_freeze is 0 takes the host's own words), and its counts.
sim_text help "Drill: the two red lines behind the ball mark the approach asked for: meet the ball between them. A wrong approach freezes car and ball (ice-blue rings)."
sim_text passed "DRILL PASSED in {ticks} ticks: approach within the red lines. R for another try"
sim_text failed "DRILL FAILED in {ticks} ticks: approach outside the red lines, car and ball frozen. R to try again"
sim_text counts "drill: {passed} passed, {failed} failed"
sim_text last "last turn {ticks} ticks"

# A try: a free turn from its first steering tick (after R, another exercise or the turn before)
# to its graph; a drill's from the car's first move once it is set up (standing still does not
# count) to its touch of the ball, judged there. Its number is the turn's ticks as the graph's
# caption says; fewer is better.
sim_try "free turns" start=exercise+placed+ended end=caption clock=steer number=caption better=lower unit=ticks
sim_try "fixed drill" start=exercise+placed end=contact+caption clock=moved number=caption better=lower unit=ticks
sim_try "custom training" start=exercise+placed end=contact+caption clock=moved number=caption better=lower unit=ticks
