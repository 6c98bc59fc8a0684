// The language guess of --lang auto (rules/LanguageGuess.h): paragraphs
// told by their script and their frequent words, in every text mode, and a
// document of German, English and Chinese paragraphs cut by the segmenter
// under «auto», each paragraph by its own language.
#include "rules/LanguageGuess.h"
#include "rules/LanguageProfile.h"
#include "run/RunSettings.h"
#include "run/unSentenceSegment.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct TGuessCase {
  const char* Name;
  std::string Text;
  TTextMode Mode;
  std::string Likely; // the paragraph before's language, or none
  std::string Expected;
};

const TGuessCase GuessCases[] = {
    {"EnglishProse",
     "The committee met on Tuesday and agreed that the new rules would apply from May.",
     TTextMode::Utf8, "", "en"},
    {"GermanProse",
     "Der Ausschuss hat am Dienstag beschlossen, dass die neuen Regeln ab Mai gelten.",
     TTextMode::Utf8, "", "de"},
    {"FrenchProse",
     "Le comité s'est réuni mardi et a décidé que les nouvelles règles seraient appliquées en mai.",
     TTextMode::Utf8, "", "fr"},
    {"SpanishProse",
     "El comité se reunió el martes y decidió que las nuevas normas se aplicarán desde mayo.",
     TTextMode::Utf8, "", "es"},
    {"PortugueseProse",
     "O comitê reuniu-se na terça-feira e decidiu que as novas regras vão valer a partir de maio.",
     TTextMode::Utf8, "", "pt"},
    {"RussianProse",
     "Комитет собрался во вторник и решил, что новые правила будут действовать с мая.",
     TTextMode::Utf8, "", "ru"},
    {"ChineseProse", "委员会星期二开会，决定新的规则从五月开始生效。", TTextMode::Utf8, "", "zh"},
    // Kana tells Japanese, even behind a run of kanji.
    {"JapaneseProse",
     "東京都千代田区の委員会は火曜日に集まり、新しい規則を五月から施行すると決めた。",
     TTextMode::Utf8, "", "ja"},
    {"CapitalsAreFolded", "THE COMMITTEE AND THE BOARD WILL MEET AGAIN IN THE SPRING.",
     TTextMode::Utf8, "", "en"},
    // A few words of another script do not make the paragraph theirs.
    {"EnglishNamingAChineseWord", "The word 中国 is read as the middle kingdom in the old texts.",
     TTextMode::Utf8, "", "en"},
    {"ChineseNamingALatinBrand", "我们公司今年推出了新的Phone应用程序，很多用户都很喜欢它。",
     TTextMode::Utf8, "", "zh"},
    {"TooFewWords", "Hola, Kim.", TTextMode::Utf8, "", ""},
    {"NamesAndNumbersTellNothing", "Kim Lee, 12 Elm Road, 555-0199, Springfield", TTextMode::Utf8,
     "", ""},
    // «de», «la», «el», «die» and «the» glued into an address are no words.
    {"AddressesHoldNoWords", "www.de-la-el.com/die/the/und/les/los/das", TTextMode::Utf8, "", ""},
    // Only the first few hundred bytes are read.
    {"OnlyTheStartIsRead",
     "The committee met on Tuesday and agreed that the new rules would apply from May, "
     "after a long debate about the costs and about what the members had been promised. "
     "The chair said that the vote was clear and that the work could now begin in earnest. " +
         std::string(20, ' ') +
         "Der Ausschuss hat am Dienstag beschlossen, dass die neuen Regeln ab Mai gelten, und "
         "die Mitglieder sind mit der Entscheidung des Vorsitzenden sehr zufrieden gewesen.",
     TTextMode::Utf8, "", "en"},
    // The paragraph before's language is told on fewer words (here one of
    // its most frequent), but never against the words read.
    {"FewWordsAlone", "Kim and the dog.", TTextMode::Utf8, "", ""},
    {"FewWordsAfterTheirLanguage", "Kim and the dog.", TTextMode::Utf8, "en", "en"},
    {"LikelyNeverOverrulesTheWords", "Wir sehen uns dann morgen in der Schule.", TTextMode::Utf8,
     "en", "de"},
    {"Latin1German",
     "Wir treffen uns morgen fr\xFCh um acht Uhr vor der Schule und gehen dann ins Museum.",
     TTextMode::Latin1, "", "de"},
    {"Cp1252French",
     "\xAB Nous irons au mus\xE9"
     "e apr\xE8s l\x92\xE9"
     "cole \xBB, a-t-elle dit \xE0 sa s\x9C"
     "ur, et elle est partie.",
     TTextMode::Cp1252, "", "fr"},
    {"Cp936Chinese",
     "\xCE\xD2\xC3\xC7\xC3\xF7\xCC\xEC\xD4\xE7\xC9\xCF\xB0\xCB\xB5\xE3\xD4\xDA\xD1\xA7\xD0\xA3"
     "\xC3\xC5\xBF\xDA\xBC\xFB\xC3\xE6\xA3\xAC\xC8\xBB\xBA\xF3\xD2\xBB\xC6\xF0\xC8\xA5\xB2\xA9"
     "\xCE\xEF\xB9\xDD\xA1\xA3",
     TTextMode::Cp936, "", "zh"},
    {"Cp936Japanese",
     "\xCB\xBD\xA4\xBF\xA4\xC1\xA4\xCF\xC3\xF7\xC8\xD5\xA4\xCE\xB3\xAF\xB0\xCB\x95r\xA4\xCB\xD1"
     "\xA7\xD0\xA3\xA4\xCE\xC7\xB0\xA4\xC7\xBB\xE1\xA4\xC3\xA4\xC6\xA1\xA2",
     TTextMode::Cp936, "", "ja"},
};

void PrintTo(const TGuessCase& c, std::ostream* out) {
  *out << c.Name;
}

class GuessTest : public testing::TestWithParam<TGuessCase> {};

TEST_P(GuessTest, TellsTheLanguage) {
  const TGuessCase& c = GetParam();
  EXPECT_EQ(LanguageGuess::Guess(c.Text, c.Mode, c.Likely), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, GuessTest, testing::ValuesIn(GuessCases),
                         [](const auto& row) { return std::string(row.param.Name); });

// The guess names a language by the profile's own code, which the
// segmenter finds by its address.
TEST(LanguageGuess, NamesTheProfilesOwnCode) {
  const std::vector<std::string_view> codes = TLanguageProfile::BuiltInCodes();
  const auto german = std::find(codes.begin(), codes.end(), "de");
  ASSERT_NE(german, codes.end());
  EXPECT_EQ(
      LanguageGuess::Guess("Wir gehen heute mit den Kindern in den Park.", TTextMode::Utf8).data(),
      german->data());
}

// A document of paragraphs in three languages, with short ones between
// that take their neighbour's language, in the order they come.
struct TParagraph {
  std::string Text, Language;
};

const std::vector<TParagraph> MixedDocument = {
    {"Notes", "en"}, // nothing to tell by: English, as at the start
    {"Die Sitzung begann am Montag um neun Uhr. Der Vorstand hat die Pläne für das neue Jahr "
     "vorgestellt, und die Mitglieder haben sie lange besprochen.",
     "de"},
    {"Danke!", "de"},
    {"Nach der Pause ging es um die Kosten. Es wurde beschlossen, dass der Bericht bis zum Ende "
     "des Monats fertig sein muss.",
     "de"},
    {"The meeting went on in English for the guests from abroad. They asked about the budget and "
     "the timetable, and the board promised to send them a summary.",
     "en"},
    {"OK.", "en"},
    {"会议最后用中文总结了今天的讨论。大家同意下个月再开一次会。", "zh"},
    {"2024-05-06", "zh"},
    {"秘书会把会议记录发给每一位成员。如果有问题，可以直接联系她。", "zh"},
    {"Zum Schluss dankte der Vorsitzende allen für die gute Arbeit und wünschte ein schönes "
     "Wochenende.",
     "de"},
};

TEST(LanguageGuess, EachParagraphOfAMixedDocumentIsCutByItsLanguage) {
  TSentenceSegment segmenter(ShippedAbbrevList(), TTextMode::Utf8);
  segmenter.SetRuleSet(TRuleSet::Extended);
  segmenter.SetLanguage("auto");
  std::vector<std::string> sentences;
  // Each block of lines starts afresh: the document so far is one block,
  // whose last line's language is asked.
  std::string sofar;
  for (const TParagraph& paragraph : MixedDocument) {
    sofar += paragraph.Text + "\n";
    segmenter.ClearResults();
    segmenter.SegmentBytes(sofar);
    EXPECT_EQ(segmenter.LineLanguage(), paragraph.Language) << paragraph.Text;
    // The same paragraph cut with its language given gives the same
    // sentences.
    TSentenceSegment given(ShippedAbbrevList(), TTextMode::Utf8);
    given.SetRuleSet(TRuleSet::Extended);
    given.SetLanguage(paragraph.Language);
    given.SegmentBytes(paragraph.Text + "\n");
    for (size_t i = 0; i < given.SentenceList().Count(); ++i)
      sentences.emplace_back(given.SentenceList()[i]);
  }
  // The whole document at once, paragraphs between blank lines.
  std::string document;
  for (const TParagraph& paragraph : MixedDocument) document += paragraph.Text + "\n\n";
  TSentenceSegment whole(ShippedAbbrevList(), TTextMode::Utf8);
  whole.SetRuleSet(TRuleSet::Extended);
  whole.SetLanguage("auto");
  whole.SetParagraphs(true);
  whole.SegmentBytes(document);
  std::vector<std::string> got;
  for (size_t i = 0; i < whole.SentenceList().Count(); ++i)
    got.emplace_back(whole.SentenceList()[i]);
  EXPECT_EQ(got, sentences);
  EXPECT_EQ(whole.LineLanguage(), "de");
}

} // namespace
