/*
 * Builds the ribbon's model afresh in each test and checks it in two ways. Three tests turn parts
 * of the model into text and compare that with stored fixture files, so a changed element shows up
 * as a differing line; the others look into the model directly for category order, the sound list
 * and texts absent from the table. Each test declares the environment before the ribbon, so the
 * ribbon is destroyed first, and calls BuildModel before it reads the model.
 */
#include "RibbonTestSupport.h"

#include "services/TextHelpers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Keeps the model's own category order, so moving a category within its context changes the dump
// too.
QString DumpCategories(const CRibbonModel& model, RibbonContext context) {
    QString out;
    for (const CRibbonCategory& c : model.categories)
        if (c.context == context)
            out += DumpRibbonCategory(c);
    return out;
}

// Compares line by line so a failure names the first line that differs.
void ExpectSameLines(const QString& actual, const QString& expected) {
    // Splitting keeps empty parts: "a\n" gives two entries, so a missing final newline counts as a
    // difference.
    const QStringList a = actual.split('\n');
    const QStringList e = expected.split('\n');
    // Stops at the shorter list, so neither index runs past its end. With 3 lines against 5, three
    // pairs are compared and the size check below then reports the rest.
    for (int i = 0; i < qMin(a.size(), e.size()); ++i)
        ASSERT_EQ(a[i], e[i]) << "line " << i + 1;
    EXPECT_EQ(a.size(), e.size());
}

} // namespace

TEST(RibbonTree, ActivityCategoriesMatchTheirTable) {
    RibbonEnvironment env;
    CZephkoraRibbon ribbon;
    ribbon.BuildModel();
    const QString dump = DumpCategories(ribbon.Model(), RibbonContext::Activity);
    // Written before the comparison, so the new dump is on disk even when the test fails. The
    // variable only has to be set; its value is not read.
    if (qEnvironmentVariableIsSet("ZK_WRITE_RIBBON_DUMP"))
        WriteFileBytes("/tmp/ribbon_activity.txt", dump.toUtf8());
    ExpectSameLines(dump, ReadFixtureText("ui/ribbon_activity.txt"));
}

TEST(RibbonTree, AnalysisAndRegisterCategoriesMatchTheirTable) {
    RibbonEnvironment env;
    CZephkoraRibbon ribbon;
    ribbon.BuildModel();
    // The fixture holds both contexts in one text, Analysis first, so the order of this sum
    // matters.
    const QString dump = DumpCategories(ribbon.Model(), RibbonContext::Analysis) +
                         DumpCategories(ribbon.Model(), RibbonContext::Register);
    if (qEnvironmentVariableIsSet("ZK_WRITE_RIBBON_DUMP"))
        WriteFileBytes("/tmp/ribbon_results.txt", dump.toUtf8());
    ExpectSameLines(dump, ReadFixtureText("ui/ribbon_results.txt"));
}

TEST(RibbonTree, ApplicationMenuMatchesItsTable) {
    RibbonEnvironment env;
    CZephkoraRibbon ribbon;
    ribbon.BuildModel();
    QString dump = DumpRibbonAppMenu(ribbon.Model().appMenu);
    for (const CRibbonTabButton& tab : ribbon.Model().tabButtons)
        dump += QStringLiteral("tab-button strip %1\n").arg(tab.strip) + DumpRibbonElement(tab.element, 1);
    if (qEnvironmentVariableIsSet("ZK_WRITE_RIBBON_DUMP"))
        WriteFileBytes("/tmp/ribbon_appmenu.txt", dump.toUtf8());
    ExpectSameLines(dump, ReadFixtureText("ui/ribbon_appmenu.txt"));
}

TEST(RibbonTree, CategoriesComeInTabOrderWithTheirHelpPages) {
    RibbonEnvironment env;
    CZephkoraRibbon ribbon;
    ribbon.BuildModel();
    const char* const keys[13] = {"edit",    "tools",    "insert",     "layout",  "format",
                                  "view",    "handsets", "an_edit",    "an_view", "an_handsets",
                                  "cr_edit", "cr_view",  "cr_handsets"};
    // Has to stop the test on a mismatch, since the loop indexes the categories by position.
    ASSERT_EQ(ribbon.Model().categories.size(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(ribbon.Model().categories[i].key, QLatin1String(keys[i]));
}

TEST(RibbonTree, SoundDropDownListsExactlyTheBuiltInEffects) {
    RibbonEnvironment env;
    ASSERT_EQ(env.app.GetSoundCount(), 21);
    CZephkoraRibbon ribbon;
    ribbon.BuildModel();
    const CRibbonCategory* insert = ribbon.Model().FindCategory("insert");
    ASSERT_TRUE(insert);
    // Found by position; the id check below catches another element having taken this place.
    const CRibbonElement& sounds = insert->panels[1].elements[0];
    ASSERT_EQ(sounds.id, 8286u);
    ASSERT_EQ(sounds.subItems.size(), 2 + 21);
    // The effects follow two other entries. Ids count from 8325 but sound numbers from 1: the
    // last, i = 20, is subItems[22] with id 8345 and sound 21.
    for (int i = 0; i < 21; ++i) {
        const CRibbonElement& item = sounds.subItems[2 + i];
        EXPECT_EQ(item.id, 8325u + UINT(i));
        EXPECT_EQ(item.text.Resolve(), env.app.GetSoundName(i + 1));
        EXPECT_FALSE(item.text.Resolve().isEmpty());
    }
}

TEST(RibbonTree, EveryTextTheRibbonUsesIsInTheEnglishTable) {
    RibbonEnvironment env;
    CZephkoraRibbon ribbon;
    ribbon.BuildModel();
    QString all = DumpRibbonAppMenu(ribbon.Model().appMenu);
    for (const CRibbonCategory& c : ribbon.Model().categories)
        all += DumpRibbonCategory(c);
    for (const CRibbonTabButton& tab : ribbon.Model().tabButtons)
        all += DumpRibbonElement(tab.element, 0);
    // Relies on the dump writing a text reference as "text" and its number: "text 1025" yields
    // 1025. An id used several times is listed once.
    QRegularExpression textId(QStringLiteral("text (\\d+)"));
    QStringList missing;
    for (auto it = textId.globalMatch(all); it.hasNext();) {
        const int id = it.next().captured(1).toInt();
        if (IsTextMissing(id) && !missing.contains(QString::number(id)))
            missing << QString::number(id);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(' ').toStdString();
}
