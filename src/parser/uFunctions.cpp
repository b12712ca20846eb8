/*
 * Fills the function table from the separate libraries and empties it again at the end.
 */
#include "parser/uFunctions.h"

#include "parser/uArithmetic.h"
#include "parser/uChess.h"
#include "parser/uGoniometric.h"
#include "parser/uLogic.h"
#include "parser/uNamespace.h"
#include "parser/uPhysics.h"
#include "parser/uStatistics.h"

void StartFunctions() {
  AddArithmeticFunctions();
  AddLogicFunctions();
  AddGoniometricFunctions();
  AddStatisticsFunctions();
  AddPhysicsFunctions();
  AddChessFunctions();
}

// Pointers obtained from FindFunction dangle from here on.
void FinishFunctions() { ClearFunctions(); }
