#pragma once
// What must end before the program waits on the operator.

#include <functional>

namespace platform::ui {

// Runs every hook registered now. Each dialog service runs it at the start of every box,
// input, notice, form and picker it shows, before it waits: a read snapshot held open
// across minutes at a box would leave every later read of the work seeing the data of
// before the box.
void beforeOperatorWait();

// A hook for as long as the returned object lives.
class OperatorWaitHook {
public:
    explicit OperatorWaitHook(std::function<void()> hook);
    ~OperatorWaitHook();
    OperatorWaitHook(const OperatorWaitHook&) = delete;
    OperatorWaitHook& operator=(const OperatorWaitHook&) = delete;

private:
    int id_ = 0;
};

} // namespace platform::ui
