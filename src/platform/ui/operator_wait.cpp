/*
 * Keeps one process-wide list of callbacks in the order they were registered; constructing a hook
 * object adds an entry and destroying it takes that entry out.
 */
#include "platform/ui/operator_wait.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform::ui {

namespace {

struct Hooks {
    int next = 0;
    std::vector<std::pair<int, std::function<void()>>> list;
};

Hooks& hooks()
{
    static Hooks h;
    return h;
}

} // namespace

void beforeOperatorWait()
{
    // A copy: a hook may end the work that registered another.
    const auto list = hooks().list;
    for (const auto& [id, hook] : list)
        hook();
}

// Ids start at 1 and grow with each hook, so the destructor finds its own entry even after earlier
// ones have gone.
OperatorWaitHook::OperatorWaitHook(std::function<void()> hook) : id_(++hooks().next)
{
    hooks().list.emplace_back(id_, std::move(hook));
}

OperatorWaitHook::~OperatorWaitHook()
{
    auto& list = hooks().list;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& e) { return e.first == id_; }), list.end());
}

} // namespace platform::ui
