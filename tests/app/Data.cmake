# Scene files built to break the loader are refused with their place, and nothing is started.
cb_app_test(app_check_two_rigidbodies_refused CODE 2 ARGS check ${fixtures}/faulty/two_rigidbodies.json
            EXPECT "two_rigidbodies.json: /objects/0/components/2/type: the object already has a Rigidbody; it takes only one")
cb_app_test(app_run_two_rigidbodies_refused CODE 2 ARGS run --scene ${fixtures}/faulty/two_rigidbodies.json --frames 5
            EXPECT "already has a Rigidbody.*the world was not started")

# Inputs that once broke the loader (kept for the fuzz targets) also go through the plain program:
# every one is checked without a crash, and the sound ones run.
file(GLOB fuzz_scenes CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/fuzz/regressions/scene/*.json)
if(fuzz_scenes)
  cb_app_test(app_check_fuzz_regressions CODE 2 ARGS check ${fuzz_scenes}
              EXPECT "nul_byte.json: /: invalid JSON: a NUL byte at line 1, column 16.*cellblock check: [0-9]+ faults in")
endif()
set(fuzz_scene_dir fuzz/regressions/scene)
cb_app_test(app_run_nav_surface_too_large_to_count ARGS run --scene ${fuzz_scene_dir}/nav_surface_too_large_to_count.json --frames 3
            EXPECT "its box needs 1.09e\\+58 tiles, more than a mesh holds.*3 frames")
cb_app_test(app_run_nav_surface_past_the_largest_float ARGS run --scene ${fuzz_scene_dir}/nav_surface_past_the_largest_float.json --frames 3
            EXPECT "its box needs endless tiles.*3 frames")
cb_app_test(app_run_many_colliders_on_one_object ARGS run --scene ${fuzz_scene_dir}/many_colliders.json --frames 3
            EXPECT "3 frames, .* 1 objects alive")
cb_app_test(app_run_nav_surface_negative_side ARGS run --scene ${fuzz_scene_dir}/nav_surface_negative_side.json --frames 3
            EXPECT "its size must be more than 0 across x and z.*3 frames")
