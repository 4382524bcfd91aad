#include "console/posix/terminal.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "console/posix/output.h"

namespace quorvane {

namespace {

struct termios userSettings;
volatile sig_atomic_t reading = 0;
bool handlersInstalled = false;

const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void applyReadingMode()
{
    struct termios raw = userSettings;
    raw.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_iflag &= ~(ICRNL | INLCR | IGNCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
}

void restoreUserSettings()
{
    tcsetattr(STDIN_FILENO, TCSANOW, &userSettings);
}

void onStop(int);

void setHandler(int signalNumber, void (*handler)(int))
{
    struct sigaction action = {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    action.sa_handler = handler;
    sigaction(signalNumber, &action, nullptr);
}

void reraise(int signalNumber)
{
    setHandler(signalNumber, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signalNumber);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signalNumber);
}

// Like DOS on a break, show the key and leave the cursor on a fresh line,
// after what the program had written.
void onEndingSignal(int signalNumber)
{
    flushOutput();
    if (reading) {
        restoreUserSettings();
        if (signalNumber == SIGINT) {
            ssize_t ignored = write(STDOUT_FILENO, "^C\r\n", 4);
            (void)ignored;
        }
    }
    reraise(signalNumber);
}

// In an orphaned process group the stop is discarded and no SIGCONT comes,
// so the read takes the terminal back here as well as on SIGCONT.
void onStop(int)
{
    if (reading)
        restoreUserSettings();
    reraise(SIGTSTP);
    setHandler(SIGTSTP, onStop);
    if (reading)
        applyReadingMode();
}

// Back in the foreground after a stop: the read goes on where it was. The
// settings to give back stay those from before the read, since a continue
// can also come while our own mode is still in force.
void onContinue(int)
{
    if (reading)
        applyReadingMode();
}

void installHandlers()
{
    for (int signalNumber : endingSignals)
        setHandler(signalNumber, onEndingSignal);
    setHandler(SIGTSTP, onStop);
    setHandler(SIGCONT, onContinue);
    handlersInstalled = true;
}

}  // namespace

bool TerminalSession::standardInputIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

void TerminalSession::beginRead()
{
    if (!handlersInstalled)
        installHandlers();
    tcgetattr(STDIN_FILENO, &userSettings);
    reading = 1;
    applyReadingMode();
}

// Settings first: a signal arriving in between then restores them once more,
// which is harmless, rather than not at all.
void TerminalSession::endRead()
{
    restoreUserSettings();
    reading = 0;
}

}  // namespace quorvane
