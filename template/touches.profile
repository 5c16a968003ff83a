# TouchCounter's profile: what velkor-sim's drive report does with this plugin's drive. The
# plugin judges nothing and draws no caption of anything finished, so it gives only the path's
# colours by the inputs held; a scenario reads it with "sim_profile touches.profile".
sim_path_colour none 255 255 255 driving
sim_path_colour steer 90 170 255 steering
sim_path_colour boost 255 200 0 boost
sim_path_colour boost+steer 255 120 40 "boost + steering"
