#pragma once

#include <functional>

#include "engine/actions/action_instant.h"

namespace engine {

// Calls a function once. The function may stop or run any action, this one
// included, remove nodes or replace the scene.
class CallFunc : public ActionInstant {
 public:
  static Ptr<CallFunc> create(std::function<void()> function);

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // a copy: a call has no opposite

 protected:
  void execute() override;

 private:
  explicit CallFunc(std::function<void()> function);
  std::function<void()> function_;
};

}  // namespace engine
