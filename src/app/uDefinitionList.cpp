#include "app/uDefinitionList.h"

#include "definitions/uDefinitionRead.h"
#include "diag/uMsg.h"
#include "files/uCSVFile.h"
#include "registry/uMachineProbe.h"

std::vector<TCheckedDefinition> DefinitionList;

void LoadDefinitionList(const std::string& FileName) {
  DefinitionList.clear();
  std::string text;
  if (!ReadCSVText(FileName, text)) return;
  TDefinitionsText read = ReadDefinitions(text);
  DefinitionList = std::move(read.Definitions);
  CheckDefinitions(DefinitionList, MachineProbe());
  // One message for the whole file: a warning per line would hold the user
  // in front of hundreds of them.
  if (!read.LeftOut.empty()) Warning("Lines left out of %1:" + LeftOutText(read.LeftOut), {FileName});
}
