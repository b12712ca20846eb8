/*
 * Collects positioned parser messages and formats them as text; positions are stored 0-based and
 * raised by 1 only for display.
 */
#include "parser/uParserMsg.h"

#include "text/uOutputFormat.h"

void TParserMessages::Add(int32_t FileIndex, int32_t Line, TMessageLevel Level, std::string Text,
                          int32_t EndColumn, int32_t StartColumn) {
  Items.push_back(TParserMessage{FileIndex, Line, StartColumn, EndColumn, std::move(Text), Level});
}

std::string TParserMessages::LineOf(const TParserMessage& Message) {
  // Widening to 64 bits before adding 1 keeps the largest int32_t from overflowing. Columns 1 and
  // 4 print as 2..5.
  return "[" + MessageLevelName(Message.Level) + "] (" + NumberText(0, 2, int64_t{Message.Line} + 1) + ", " +
         NumberText(0, 2, int64_t{Message.StartColumn} + 1) + ".." +
         NumberText(0, 2, int64_t{Message.EndColumn} + 1) + "): " + Message.Text;
}

std::string TParserMessages::AsText() const {
  std::string Text;
  for (size_t i = 0; i < Items.size(); ++i) {
    if (i > 0) Text += "\r\n";
    Text += LineOf(Items[i]);
  }
  return Text;
}
