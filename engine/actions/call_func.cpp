#include "engine/actions/call_func.h"

#include <utility>

namespace engine {

Ptr<CallFunc> CallFunc::create(std::function<void()> function) {
  return Ptr<CallFunc>(new CallFunc(std::move(function)));
}

CallFunc::CallFunc(std::function<void()> function) : function_(std::move(function)) {}

Ptr<Action> CallFunc::clone() const {
  return tagged(create(function_));
}

Ptr<Action> CallFunc::reverse() const {
  return clone();
}

void CallFunc::execute() {
  // The callback may drop the last outside reference to this action.
  Ptr<CallFunc> self(this);
  if (function_) function_();
}

}  // namespace engine
