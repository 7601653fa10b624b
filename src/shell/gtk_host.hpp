#pragma once
// The GTK window host. run_gtk_host (hosts.hpp) attaches one to the application handle for the
// loop's lifetime; besides the Host operations it closes and reports windows the way a window
// manager sees them.

#include <string_view>

#include "shell/app_handle.hpp"

namespace orv::shell {

class GtkHost : public Host {
public:
    // Closes the window as its close button would: through its close handling, so a window
    // that hides on close is hidden and any other window is destroyed.
    virtual void close(std::string_view label) = 0;
    // Whether the window is shown. From another thread this waits for the loop to answer, after
    // the operations asked for before it; once the loop has ended the answer is false.
    virtual bool is_visible(std::string_view label) = 0;
};

} // namespace orv::shell
