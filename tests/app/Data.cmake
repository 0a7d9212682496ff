# Scene files built to break the loader are refused with their place, and nothing is started.
cb_app_test(app_check_two_rigidbodies_refused CODE 2 ARGS check ${fixtures}/faulty/two_rigidbodies.json
            EXPECT "two_rigidbodies.json: /objects/0/components/2/type: the object already has a Rigidbody; it takes only one")
cb_app_test(app_run_two_rigidbodies_refused CODE 2 ARGS run --scene ${fixtures}/faulty/two_rigidbodies.json --frames 5
            EXPECT "already has a Rigidbody.*the world was not started")
