/*
 * Checks the help table against the catalogue: one row per instruction in palette order, examples
 * that a dialog could have written, Markdown pages that show every part of a row without stray
 * markup, and one combined document with a section per instruction. Row strings go through
 * HelpText to become QString before they are compared.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "model/catalogue.h"
#include "model/instruction_help.h"
#include "model/task_table.h"

namespace {

// Makes a QString streamable into a gtest failure message.
std::string S(const QString& s) { return s.toStdString(); }

TEST(InstructionHelp, OneRowPerInstructionInPaletteOrder) {
  const auto table = InstructionHelpTable();
  const auto& catalogue = Catalogue();
  ASSERT_EQ(table.size(), catalogue.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const InstructionHelp& h = table[i];
    const QString mnemonic = HelpText(h.mnemonic);
    EXPECT_EQ(mnemonic, catalogue[i].mnemonic) << "row " << i;
    EXPECT_EQ(FindInstructionHelp(catalogue[i].mnemonic), &h);
    EXPECT_FALSE(h.summary.empty()) << S(mnemonic);
    EXPECT_FALSE(HelpText(h.summary).contains(u'\n')) << S(mnemonic);  // a tooltip's one line
    EXPECT_FALSE(ExampleChains(h).empty()) << S(mnemonic);
    EXPECT_FALSE(h.example_note.empty()) << S(mnemonic);
    for (const HelpTerm& t : h.operands) EXPECT_EQ(t.term.empty(), t.meaning.empty()) << S(mnemonic);
    for (const HelpTerm& t : h.errors) EXPECT_EQ(t.term.empty(), t.meaning.empty()) << S(mnemonic);
  }
  // Only catalogue mnemonics have rows, matched case-sensitively: RUN, JIN and a lowercase mov
  // find none.
  EXPECT_EQ(FindInstructionHelp(u"RUN"), nullptr);
  EXPECT_EQ(FindInstructionHelp(u"JIN"), nullptr);
  EXPECT_EQ(FindInstructionHelp(u"mov"), nullptr);
  EXPECT_EQ(HelpText(PaletteGroupNames()[1]), "変数と計算");
}

// Every task text of an example is one that a dialog writes: the fixed
// wording of one of the instruction's templates, with operands of the forms
// that the dialogs let a user enter.
TEST(InstructionHelp, ExamplesAreTextsTheDialogsWrite) {
  // Every item of the choice lists, so a field value is accepted as a choice even when it has no
  // operand shape.
  QSet<QString> choice_items;
  for (const QStringList& list :
       {choices::LineWaits(), choices::Amounts(), choices::DataRows(), choices::Keys(), choices::Players(),
        choices::PadButtons(), choices::FontSizes(), choices::ColourNames(), choices::Shapes(), choices::PutModes()})
    for (const QString& item : list) choice_items.insert(item);
  // An operand as a user may type it: one to eight lowercase letters, one to eight digits, a
  // quoted string of up to 128 characters without quotes or brackets, or a lowercase file name
  // ending in .tvr, .bmp, .wav or .dat.
  const QRegularExpression operand(
      QStringLiteral(R"(^(?:[a-z]{1,8}|[0-9]{1,8}|"[^"\[\]]{1,128}"|[a-z0-9_]+\.(?:tvr|bmp|wav|dat))$)"));
  const QRegularExpression field(QStringLiteral(R"(\{([A-Z0-9]+)\})"));
  const QString operators = choices::CalOperators() + choices::CmpOperators();

  for (const InstructionHelp& h : InstructionHelpTable())
    for (const QStringList& chain : ExampleChains(h))
      for (const QString& text : chain) {
        // An example's first three characters are its mnemonic, which picks the templates to try.
        const InstructionInfo* info = FindInstruction(text.left(3));
        ASSERT_NE(info, nullptr) << S(text);
        bool written = false;
        for (const TaskTemplate& t : info->templates) {
          // The template's wording with each field as a group.
          QString pattern = QStringLiteral("^");
          QStringList names;
          qsizetype at = 0;
          for (auto it = field.globalMatch(t.pattern); it.hasNext();) {
            const auto m = it.next();
            pattern += QRegularExpression::escape(t.pattern.mid(at, m.capturedStart() - at));
            // An operator field takes exactly one character, each operator being a single sign;
            // other fields match lazily so the literal text after them stays in place.
            pattern += m.captured(1) == "OP" ? QStringLiteral("(.)") : QStringLiteral("(.+?)");
            names << m.captured(1);
            at = m.capturedEnd();
          }
          pattern += QRegularExpression::escape(t.pattern.mid(at)) + u'$';
          const auto m = QRegularExpression(pattern).match(text);
          // A template that does not match is skipped; every template that does match has all its
          // fields checked.
          if (!m.hasMatch()) continue;
          written = true;
          for (int n = 0; n < names.size(); ++n) {
            const QString value = m.captured(n + 1);
            const bool ok = names[n] == "OP" ? operators.contains(value)
                                             : operand.match(value).hasMatch() || choice_items.contains(value);
            EXPECT_TRUE(ok) << S(text) << ": field " << S(names[n]) << " = " << S(value);
          }
        }
        EXPECT_TRUE(written) << "no template writes " << S(text);
      }
}

TEST(InstructionHelp, ExampleChainsSplitAtEmptyTexts) {
  // ExampleChains splits a row's examples into separate chains; the FUN row yields two, the second
  // running from a FUN task to a RET task.
  const std::vector<QStringList> fun = ExampleChains(*FindInstructionHelp(u"FUN"));
  ASSERT_EQ(fun.size(), 2u);
  EXPECT_TRUE(fun[1].front().startsWith("FUN："));
  EXPECT_TRUE(fun[1].back().startsWith("RET："));
  EXPECT_EQ(ExampleChains(*FindInstructionHelp(u"MOV")).size(), 1u);
}

// The page carries every part of the row, and the row's prose holds no
// character that Markdown would read as markup. An underscore inside a word
// (the starter library's chr_hero.bmp) is not emphasis.
TEST(InstructionHelp, PagesShowEveryPartOfTheRow) {
  // Markup here is a backtick, asterisk, square or angle bracket, hash, pipe or backslash, or an
  // underscore at the edge of a word; the inner underscore of chr_hero.bmp does not match.
  const QRegularExpression markup(QStringLiteral(R"([`*\[\]<>#|\\]|(?<!\w)_|_(?!\w))"));
  for (const InstructionHelp& h : InstructionHelpTable()) {
    const QString mnemonic = HelpText(h.mnemonic);
    const QString page = InstructionPageMarkdown(h);
    const InstructionInfo* info = FindInstruction(mnemonic);
    EXPECT_TRUE(page.startsWith("## " + mnemonic + "：" + info->caption + "\n")) << S(mnemonic);
    std::vector<std::string_view> prose{h.summary, h.details, h.example_note};
    for (const auto& terms : {h.operands, h.errors})
      for (const HelpTerm& t : terms) {
        if (t.term.empty()) continue;
        EXPECT_TRUE(page.contains("**" + HelpText(t.term) + "**: " + HelpText(t.meaning))) << S(mnemonic);
        prose.push_back(t.term);
        prose.push_back(t.meaning);
      }
    for (std::string_view text : prose) EXPECT_FALSE(HelpText(text).contains(markup)) << S(mnemonic) << ": " << text;
    // The first example chain is shown in a code block, after the start task's text.
    EXPECT_TRUE(page.contains("```\n" + kStartText + "\n" + ExampleChains(h).front().join('\n') + "\n```"))
        << S(mnemonic);
    // The section on where files go appears exactly for rows marked uses_files.
    EXPECT_EQ(page.contains("ファイルを置く場所"), h.uses_files) << S(mnemonic);
  }
  // With a folder, a file instruction's page names it.
  EXPECT_TRUE(InstructionPageMarkdown(*FindInstructionHelp(u"PUT"), "/somewhere/tavrin")
                  .contains("このコンピュータの Tavrin のフォルダ: `/somewhere/tavrin`"));
  EXPECT_FALSE(InstructionPageMarkdown(*FindInstructionHelp(u"MOV"), "/somewhere/tavrin").contains("/somewhere"));
}

TEST(InstructionHelp, DocsHoldOneSectionPerInstruction) {
  const QString docs = InstructionDocsMarkdown();
  QStringList headings;
  for (const QString& line : docs.split('\n'))
    if (line.startsWith("## ")) headings << line.mid(3, 3);
  QStringList mnemonics;
  for (const auto& info : Catalogue()) mnemonics << info.mnemonic;
  EXPECT_EQ(headings, mnemonics);
  for (const auto& name : PaletteGroupNames()) EXPECT_TRUE(docs.contains("- " + HelpText(name) + ": "));
}

}  // namespace
