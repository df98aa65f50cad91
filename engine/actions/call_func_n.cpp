#include "engine/actions/call_func_n.h"

#include <utility>

namespace engine {

Ptr<CallFuncN> CallFuncN::create(std::function<void(Node*)> function) {
  return Ptr<CallFuncN>(new CallFuncN(std::move(function)));
}

CallFuncN::CallFuncN(std::function<void(Node*)> function) : function_(std::move(function)) {}

Ptr<Action> CallFuncN::clone() const {
  return tagged(create(function_));
}

Ptr<Action> CallFuncN::reverse() const {
  return clone();
}

void CallFuncN::execute() {
  // The callback may drop the last outside reference to this action.
  Ptr<CallFuncN> self(this);
  if (function_) function_(target_);
}

}  // namespace engine
