#pragma once

#include <functional>

#include "engine/actions/action_instant.h"

namespace engine {

// Calls a function once with the target node (the "sender"). Like CallFunc,
// the function may stop or run any action, remove nodes or replace the scene.
class CallFuncN : public ActionInstant {
 public:
  static Ptr<CallFuncN> create(std::function<void(Node*)> function);

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // a copy: a call has no opposite

 protected:
  void execute() override;

 private:
  explicit CallFuncN(std::function<void(Node*)> function);
  std::function<void(Node*)> function_;
};

}  // namespace engine
