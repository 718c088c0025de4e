#pragma once

#include "web/Budget.h"

namespace vornal {

// Puts `budget` in force for one test, and the budget as built back after it.
class BudgetInForce {
 public:
  explicit BudgetInForce(const Budget& budget) { SetBudget(budget); }
  BudgetInForce(const BudgetInForce&) = delete;
  BudgetInForce& operator=(const BudgetInForce&) = delete;
  ~BudgetInForce() { SetBudget(kBudget); }
};

}  // namespace vornal
