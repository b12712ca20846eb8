#pragma once
// Positioned messages of the expression parser, and the conversion error
// that carries them when a reader's caller gives no list.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "diag/uMessageLevel.h"

struct TParserMessage {
  int32_t FileIndex = 0;  // always 0
  int32_t Line = 0;       // 0-based
  int32_t StartColumn = 0;
  int32_t EndColumn = 0;  // 0-based, after the last byte
  std::string Text;
  TMessageLevel Level = mlError;
};

// A list of parser messages; its creator owns it, a parser only refers to it.
class TParserMessages {
 public:
  void Add(int32_t FileIndex, int32_t Line, TMessageLevel Level, std::string Text, int32_t EndColumn,
           int32_t StartColumn);
  void Clear() { Items.clear(); }
  size_t Count() const { return Items.size(); }
  const TParserMessage& operator[](size_t Index) const { return Items[Index]; }

  // "[Error] (1, 2..5): Line too long, unused chars": level name, then the
  // 1-based line and columns in the user's digit grouping.
  static std::string LineOf(const TParserMessage& Message);
  // All messages as lines joined by CR LF, without a line end after the last.
  std::string AsText() const;
  // Replaces the lines of a string list by one line per message, inside one
  // update bracket when the list has one.
  template <class TLines>
  void ToLines(TLines& Lines) const;

 private:
  std::vector<TParserMessage> Items;
};

// A text that does not read as a value, raised by the readers when the
// caller gives no message list; its message is AsText of the messages.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class TLines>
void TParserMessages::ToLines(TLines& Lines) const {
  constexpr bool Bracketed = requires { Lines.BeginUpdate(); Lines.EndUpdate(); };
  if constexpr (Bracketed) Lines.BeginUpdate();
  struct TEndUpdate {
    TLines& Lines;
    ~TEndUpdate() {
      if constexpr (Bracketed) Lines.EndUpdate();
    }
  } EndUpdate{Lines};
  if constexpr (requires { Lines.Clear(); })
    Lines.Clear();
  else
    Lines.clear();
  for (const TParserMessage& M : Items) {
    if constexpr (requires { Lines.Add(LineOf(M)); })
      Lines.Add(LineOf(M));
    else
      Lines.push_back(LineOf(M));
  }
}
