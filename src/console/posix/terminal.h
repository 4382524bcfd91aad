#ifndef QUORVANE_CONSOLE_POSIX_TERMINAL_H
#define QUORVANE_CONSOLE_POSIX_TERMINAL_H

namespace quorvane {

// Keeps the terminal on standard input in the user's own settings except
// while a read is waiting for keys. A signal that ends or stops the process
// during a read puts the user's settings back first; after a stop, the read
// goes on in non-canonical mode where it was.
class TerminalSession {
public:
    static bool standardInputIsTerminal();

    // Switches to non-canonical mode without echo for one read.
    static void beginRead();
    // Puts the user's settings back exactly.
    static void endRead();
};

}  // namespace quorvane

#endif
