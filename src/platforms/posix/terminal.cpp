// SPDX-License-Identifier: MIT
#include "platforms/posix/terminal.h"

#include <errno.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "platforms/posix/output.h"
#include "platforms/posix/standard_input.h"

namespace quorvane {

namespace {

struct termios userSettings;
volatile sig_atomic_t reading = 0;
volatile sig_atomic_t continuedDuringRead = 0;
volatile sig_atomic_t terminalGone = 0;

// SIGCONT is blocked during a read except while it waits for a byte, so
// that a continue is never missed between looking for one and waiting.
sigset_t maskOutsideRead;
sigset_t maskWhileWaiting;

// Every signal that the system ends a process by, unless a handler is set,
// and that can be caught: whichever of them comes, whoever sends it, the
// terminal must not be left in our mode. SIGPIPE among them: with the output
// piped to a program that has ended (quorvane | head), the echo of the next
// key meets it. The real-time signals, whose numbers the C library fixes
// only at run time, are added to these (installHandlers).
const int endingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,
    SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM, SIGXCPU, SIGXFSZ,
    SIGVTALRM, SIGPROF, SIGSYS,
#if defined(__linux__)
    // Linux ends a process by these too, where other systems ignore SIGIO.
    SIGSTKFLT, SIGIO, SIGPWR,
#elif defined(SIGPOLL)
    SIGPOLL,
#endif
};

// The signals that stop a process. The terminal sends SIGTSTP for its stop
// key, and SIGTTIN and SIGTTOU to a background process that reads it or
// changes its settings; any of them may also come from another process.
const int stopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// The ending signals and the stops, the real-time signals included: blocked
// while any handler runs.
sigset_t handledSignals;

// A change that had to wait (a background process, stopped by SIGTTOU until
// it is brought to the foreground) can be interrupted by a handler. Any other
// failure means the terminal is no longer there to be set.
bool setSettings(const struct termios& settings)
{
    while (tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

bool applyReadingMode()
{
    struct termios raw = userSettings;
    raw.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_iflag &= ~(ICRNL | INLCR | IGNCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return setSettings(raw);
}

bool restoreUserSettings()
{
    return setSettings(userSettings);
}

// Whether the process group is not in the background of the session that the
// terminal controls. In the background (stopped and continued there, or
// started there) the terminal has the user's settings, given back at the
// stop, or never had ours; setting it from there would stop the process
// again, by SIGTTOU, so that a continue that comes with an ending signal
// (kill %1 on a stopped run) could not end it. A terminal whose session's
// leader is ending or has ended (a shell script that the same Ctrl-\ ended)
// has no foreground (0) and then controls no session of ours (ENOTTY): it
// stops nobody and is still ours to give back.
bool mayTakeTerminal()
{
    pid_t foreground = tcgetpgrp(STDIN_FILENO);
    if (foreground == -1)
        return errno == ENOTTY;
    return foreground == getpgrp() || foreground == 0;
}

// No ending signal interrupts a handler: the process ends by the first that
// came, with the terminal given back and that signal's key shown. The second
// is often the SIGHUP that the end of the session's leader sends. Nor does a
// stop (SIGTTOU above all) stop a handler that gives the terminal back: a
// shell that waits for a wrapper alone (sh -c) takes the terminal as soon as
// the wrapper has stopped, which may be between the handler's look and its
// change.
using Handler = void (*)(int, siginfo_t*, void*);

void setHandler(int signalNumber, Handler handler)
{
    struct sigaction action = {};
    action.sa_mask = handledSignals;
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    action.sa_sigaction = handler;
    sigaction(signalNumber, &action, nullptr);
}

void setDefaultAction(int signalNumber)
{
    struct sigaction action = {};
    action.sa_mask = handledSignals;
    action.sa_handler = SIG_DFL;
    sigaction(signalNumber, &action, nullptr);
}

void reraise(int signalNumber)
{
    setDefaultAction(signalNumber);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signalNumber);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signalNumber);
}

// A key as the terminal echoes it in the user's settings: nothing without
// echo; with echoctl a control character (below 20h, DEL, 80h to 9Fh) as ^
// and the character 40h away (^C, ^? for DEL), otherwise the byte itself.
size_t keyAsEchoed(uint8_t key, char* shown)
{
    if (!(userSettings.c_lflag & ECHO))
        return 0;
    bool control = key < 0x20 || key == 0x7F || (key >= 0x80 && key < 0xA0);
    if (!(userSettings.c_lflag & ECHOCTL) || !control || key == '\t') {
        shown[0] = static_cast<char>(key);
        return 1;
    }
    shown[0] = '^';
    shown[1] = static_cast<char>(key ^ 0x40);
    return 2;
}

// Whether the signal came from the terminal, for one of its keys, rather
// than from a process (kill, raise), which presses no key. Linux and the
// BSDs send the terminal's signals as the kernel's own; elsewhere, anything
// that no process sent counts.
bool sentByKey(const siginfo_t* info)
{
#ifdef SI_KERNEL
    return info->si_code == SI_KERNEL;
#else
    return info->si_code != SI_USER && info->si_code != SI_QUEUE;
#endif
}

// The terminal, in the user's settings, would show the key that sent the
// signal; in ours it echoes nothing, so show it after what the program had
// written, and leave the cursor on a fresh line for the shell, as DOS does on
// a break. The key is the terminal's own (stty intr ^X makes it ^X).
// A stop leaves the line break to the shell, which starts its report of the
// stopped job on a line of its own.
void showSignalKey(int signalNumber)
{
    int key;
    if (signalNumber == SIGINT)
        key = VINTR;
    else if (signalNumber == SIGQUIT)
        key = VQUIT;
    else if (signalNumber == SIGTSTP)
        key = VSUSP;
    else
        return;
    char shown[4];
    size_t length = keyAsEchoed(userSettings.c_cc[key], shown);
    if (signalNumber != SIGTSTP) {
        shown[length++] = '\r';
        shown[length++] = '\n';
    }
    ssize_t ignored = write(STDOUT_FILENO, shown, length);
    (void)ignored;
}

// The signal the process ends by: a key's (Ctrl-C, Ctrl-\) when one is
// pending too, since the other then came of it. The key's signal reaches the
// whole job at once; one that ends the session's leader with it (a shell
// script the program runs in) brings the SIGHUP that may be taken first.
int signalToEndBy(int signalNumber)
{
    sigset_t pending;
    sigpending(&pending);
    const int keySignals[] = {SIGINT, SIGQUIT};
    for (int keySignal : keySignals)
        if (sigismember(&pending, keySignal) == 1)
            return keySignal;
    return signalNumber;
}

// A key's signal that ends the process with another (the SIGHUP above)
// counts as the key's.
void onEndingSignal(int signalNumber, siginfo_t* info, void*)
{
    flushOutputAtSignal();
    int ending = signalToEndBy(signalNumber);
    if (reading && mayTakeTerminal()) {
        restoreUserSettings();
        if (ending != signalNumber || sentByKey(info))
            showSignalKey(ending);
    }
    reraise(ending);
}

// The read goes on once the process is continued, and takes the terminal
// back itself (takeBackTerminalForRead). In an orphaned process group the
// stop is discarded and no SIGCONT comes, so the stop alone tells the read,
// which then shows its line again after the key as it does after a continue.
// The process stops by the signal that came (so that its parent sees which),
// and only the stop key is shown.
void onStop(int signalNumber, siginfo_t* info, void*)
{
    int savedErrno = errno;
    if (reading && mayTakeTerminal()) {
        restoreUserSettings();
        if (signalNumber == SIGTSTP && sentByKey(info))
            showSignalKey(SIGTSTP);
    }
    reraise(signalNumber);
    setHandler(signalNumber, onStop);
    if (reading)
        continuedDuringRead = 1;
    errno = savedErrno;
}

// Back after a stop: the read goes on where it was, and shows its line again,
// since the shell has written over the screen. The settings to give back stay
// those from before the read, since a continue can also come while our own
// mode is still in force.
void onContinue(int, siginfo_t*, void*)
{
    if (reading)
        continuedDuringRead = 1;
}

// A signal the process was started with ignored (SIGHUP under nohup, say)
// stays ignored: the caller asked for that, and no handler is needed to give
// the terminal back from a signal that never ends the process. Ignoring
// SIGCONT cannot keep a process from going on, so its handler goes in
// regardless. sigaction fails only for a signal it does not know or one that
// cannot be caught, and none of these is either.
void installHandler(int signalNumber, Handler handler)
{
    struct sigaction current;
    sigaction(signalNumber, nullptr, &current);
    if (current.sa_handler != SIG_IGN || signalNumber == SIGCONT)
        setHandler(signalNumber, handler);
}

// The real-time signals, the C library's own first few left out of the
// range it gives (SIGRTMIN), end a process too.
template <typename Action>
void forEachRealTimeSignal(Action action)
{
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber)
        action(signalNumber);
#else
    (void)action;
#endif
}

void installHandlers()
{
    sigemptyset(&handledSignals);
    for (int signalNumber : endingSignals)
        sigaddset(&handledSignals, signalNumber);
    forEachRealTimeSignal([](int signalNumber) { sigaddset(&handledSignals, signalNumber); });
    for (int signalNumber : stopSignals)
        sigaddset(&handledSignals, signalNumber);
    for (int signalNumber : endingSignals)
        installHandler(signalNumber, onEndingSignal);
    forEachRealTimeSignal([](int signalNumber) { installHandler(signalNumber, onEndingSignal); });
    for (int signalNumber : stopSignals)
        installHandler(signalNumber, onStop);
    installHandler(SIGCONT, onContinue);
}

void blockContinue()
{
    sigset_t continueSignal;
    sigemptyset(&continueSignal);
    sigaddset(&continueSignal, SIGCONT);
    sigprocmask(SIG_BLOCK, &continueSignal, &maskOutsideRead);
    maskWhileWaiting = maskOutsideRead;
    // Already so, unless the process was started with SIGCONT blocked.
    sigdelset(&maskWhileWaiting, SIGCONT);
}

void unblockContinue()
{
    sigprocmask(SIG_SETMASK, &maskOutsideRead, nullptr);
}

// After a stop, before the read goes on. Continued in the background (bg),
// the process is stopped here by SIGTTOU until it is in the foreground, as a
// background read would be; the continue that then comes is taken while
// waiting here, and not left to show the line a second time.
void takeBackTerminalForRead()
{
    sigset_t duringRead;
    sigprocmask(SIG_SETMASK, &maskWhileWaiting, &duringRead);
    if (!applyReadingMode())
        terminalGone = 1;
    sigprocmask(SIG_SETMASK, &duringRead, nullptr);
}

enum class Wait { Ready, TimedOut, Continued };

// Waits for a byte on standard input, as long as it takes when the timeout
// is negative. Such an endless wait reports Continued once the process has
// been stopped and continued during the read, since the screen may then show
// other things than the read left there; a timed wait ends as TimedOut
// instead and leaves the news for the next one.
Wait waitForByte(int timeoutMilliseconds)
{
    bool endless = timeoutMilliseconds < 0;
    struct timespec timeout = {timeoutMilliseconds / 1000, (timeoutMilliseconds % 1000) * 1000000L};
    for (;;) {
        if (endless && continuedDuringRead) {
            takeBackTerminalForRead();
            continuedDuringRead = 0;
            return Wait::Continued;
        }
        int ready = standardInput::waitForByte(endless ? nullptr : &timeout, maskWhileWaiting);
        // A stop taken just before the wait began does not interrupt it, and
        // the wait may then find a byte, or what looks like one to a terminal
        // whose settings the shell has changed meanwhile: the news of the
        // stop goes first either way.
        if (continuedDuringRead) {
            if (!endless)
                return Wait::TimedOut;
            continue;
        }
        if (ready > 0)
            return Wait::Ready;
        if (ready == 0)
            return Wait::TimedOut;
        // Any fault but an interruption: the read that follows meets it too
        // and reports the end of input.
        if (errno != EINTR)
            return Wait::Ready;
    }
}

// A terminal that has been hung up (its window closed) ends the run by
// SIGHUP, as the system's signal for it would, which the read often meets
// the end of before that signal comes. Started with SIGHUP ignored, the run
// finds the end of its input instead.
void endIfHungUp(bool hungUp)
{
    if (hungUp)
        raise(SIGHUP);
}

// The terminal's keys, byte by byte, and their echo, which goes out at once.
class TerminalPort final : public KeyPort {
public:
    void echo(const char* bytes, size_t count) override
    {
        gatherOutput(bytes, count);
        flushOutput();
    }

protected:
    KeyRead readByte(int timeoutMilliseconds) override
    {
        flushOutput();
        switch (waitForByte(timeoutMilliseconds)) {
        case Wait::TimedOut:
            return KeyRead::none(KeyResult::NothingYet);
        case Wait::Continued:
            return KeyRead::none(KeyResult::Continued);
        case Wait::Ready:
            break;
        }
        uint8_t byte;
        long count = standardInput::read(&byte, 1);
        if (count != 1) {
            endIfHungUp(standardInput::hungUp(count));
            return KeyRead::none(KeyResult::EndOfInput);
        }
        return KeyRead::of(byte);
    }
};

TerminalPort terminalPort;

}  // namespace

// The handlers go in before the terminal is ever switched, so that no signal
// can end the process with the terminal in our mode.
bool terminalSession::takeStandardInput()
{
    if (isatty(STDIN_FILENO) != 1)
        return false;
    installHandlers();
    return true;
}

// The settings are read afresh for every read, so that what the user set
// while the program was stopped is what is given back. What was written goes
// out first: a program started in the background is stopped when it switches
// the terminal, and the read shows its prompt again once it is continued, so
// a prompt still held back would then be shown twice.
bool terminalSession::beginRead()
{
    if (terminalGone)
        return false;
    flushOutput();
    blockContinue();
    if (tcgetattr(STDIN_FILENO, &userSettings) != 0) {
        // A hung-up terminal answers every request with EIO.
        bool hungUp = errno == EIO;
        terminalGone = 1;
        unblockContinue();
        endIfHungUp(hungUp);
        return false;
    }
    continuedDuringRead = 0;
    reading = 1;
    if (!applyReadingMode()) {
        endRead();
        terminalGone = 1;
        return false;
    }
    return true;
}

// Settings first: a signal arriving in between then restores them once more,
// which is harmless, rather than not at all.
void terminalSession::endRead()
{
    if (!restoreUserSettings())
        terminalGone = 1;
    reading = 0;
    unblockContinue();
}

void terminalSession::giveBack()
{
    if (reading && mayTakeTerminal())
        endRead();
}

KeyPort& terminalSession::keys()
{
    return terminalPort;
}

}  // namespace quorvane
