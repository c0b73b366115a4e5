// The registry is the one list of instructions: each of its entries reaches
// its own row in every table indexed by it.
#include <gtest/gtest.h>

#include "dialogs/dialog_table.h"
#include "interpreter/executors.h"
#include "model/catalogue.h"
#include "model/instruction_help.h"

namespace {

TEST(Registry, EveryInstructionReachesItsOwnRows) {
  for (int i = 0; i < kInstructionCount; ++i) {
    const Instruction id = Instruction(i);
    const QString mnemonic = MnemonicText(id);
    SCOPED_TRACE(mnemonic.toStdString());
    EXPECT_EQ(ParseMnemonic(mnemonic), id);
    EXPECT_EQ(FindExecutor(mnemonic), ExecutorFor(id));
    ASSERT_NE(ExecutorFor(id), nullptr);
    const InstructionInfo& info = Info(id);
    EXPECT_EQ(info.id, id);
    // Every template of the row names the instruction it belongs to.
    for (const TaskTemplate& t : info.templates) EXPECT_EQ(ParseMnemonic(t.pattern), id) << t.pattern.toStdString();
    if (i < kFirstPaletteInstruction) {
      EXPECT_EQ(FindInstruction(mnemonic), nullptr);  // the start task and the joint have no dialog
      EXPECT_EQ(dialogs::FindDialog(mnemonic), nullptr);
      continue;
    }
    EXPECT_EQ(FindInstruction(mnemonic), &info);
    EXPECT_EQ(info.dialog, "State" + mnemonic);
    EXPECT_EQ(dialogs::DialogFor(id).id, id);
    EXPECT_EQ(dialogs::DialogFor(id).mnemonic, mnemonic);
    EXPECT_EQ(dialogs::FindDialog(mnemonic), &dialogs::DialogFor(id));
    EXPECT_EQ(HelpText(HelpFor(id).mnemonic), mnemonic);
  }
  // Texts that name no instruction reach nothing.
  for (const QString& text : {QString(), QString("MO"), QString("mov"), QString("XYZ：")}) {
    EXPECT_EQ(ParseMnemonic(text), std::nullopt) << text.toStdString();
    EXPECT_EQ(FindExecutor(text.left(3)), nullptr) << text.toStdString();
  }
}

}  // namespace
