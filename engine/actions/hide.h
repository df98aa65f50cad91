#pragma once

#include "engine/actions/action_instant.h"

namespace engine {

// Hides the target.
class Hide : public ActionInstant {
 public:
  static Ptr<Hide> create();

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;  // a Show

 protected:
  void execute() override;

 private:
  Hide() = default;
};

}  // namespace engine
