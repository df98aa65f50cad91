#pragma once

#include "engine/actions/action_instant.h"

namespace engine {

// Removes the target from its parent, with cleanup (its actions stop).
class RemoveSelf : public ActionInstant {
 public:
  static Ptr<RemoveSelf> create();

  Ptr<Action> clone() const override;

 protected:
  void execute() override;

 private:
  RemoveSelf() = default;
};

}  // namespace engine
