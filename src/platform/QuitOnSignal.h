#pragma once

// SIGTERM, SIGINT and SIGHUP end the program the ordinary way (windows closed, database
// detached). The database engine runs threads in-process and installs its own handlers; a
// signal landing on one of its threads leaves it unable to detach. So the signals are blocked
// in every thread and taken by one waiting thread of ours instead.
//
// BlockTerminationSignals must run first in main, before any thread exists;
// QuitOnTerminationSignals once the application object exists.
void BlockTerminationSignals();
void QuitOnTerminationSignals();
