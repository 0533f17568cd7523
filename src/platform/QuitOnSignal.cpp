#include "platform/QuitOnSignal.h"

#include <QCoreApplication>
#include <QMetaObject>

#ifdef Q_OS_UNIX
#include <csignal>
#include <pthread.h>
#include <thread>

namespace {

sigset_t terminationSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void BlockTerminationSignals()
{
    const sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void QuitOnTerminationSignals()
{
    std::thread([] {
        const sigset_t set = terminationSignals();
        int signal = 0;
        if (sigwait(&set, &signal) == 0)
            // exit, not quit: a session that ends asks no questions.
            QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    }).detach();
}
#else
void BlockTerminationSignals() {}
void QuitOnTerminationSignals() {}
#endif
