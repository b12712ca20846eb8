#include "app/uTypekeeper.h"

#include "io/uCSVFile.h"

std::vector<TFileType> FileTypes;
int FileTypeCount = 0;

void AddFileType(const std::string& Extension, const std::string& Description, const std::string& Icon,
                 const std::vector<std::string>& Actions, const std::vector<std::string>& Commands) {
  TFileType t;
  t.Extension = Extension;
  t.Description = Description;
  t.Icon = Icon;
  t.Actions = Actions;
  t.Commands = Commands;
  FileTypes.push_back(std::move(t));
  FileTypeCount = static_cast<int>(FileTypes.size());
}

void ClearFileTypes() {
  FileTypeCount = 0;
  FileTypes.clear();
}

void ReadFileTypes(const std::string& FileName) {
  constexpr int Columns = 5;  // extension, description, icon, action name, command
  ClearFileTypes();
  TCSVFile csv(Columns);
  if (!csv.Open(FileName)) return;
  std::vector<std::string> row;
  while (!csv.Eof())
    if (csv.ReadRow(row)) AddFileType(row[0], row[1], row[2], {row[3]}, {row[4]});
  csv.Close();
}
