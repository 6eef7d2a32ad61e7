// The pure pieces of the desktop shell: its address space, the answers of
// its message dialog, filter patterns and the event script.
#include <gtest/gtest.h>

#include "shell/desktop/file_dialogs.h"
#include "shell/desktop/message_dialog.h"
#include "shell/desktop/page_events.h"
#include "shell/desktop/page_scheme.h"

namespace varnel::shell::desktop {
namespace {

TEST(PageAddress, OnlyThePagesOwnSchemeAndHost) {
  EXPECT_TRUE(isPageUri(pageAddress));
  EXPECT_TRUE(isPageUri("varnel://app/assets/app.js"));
  for (const char* uri : {"varnel://other/index.html", "varnel://app", "varnel:app/index.html",
                          "https://example.com/", "file:///etc/passwd", "about:blank", "VARNEL://app/index.html",
                          "varnel://app.evil/index.html"}) {
    EXPECT_FALSE(isPageUri(uri)) << uri;
  }
}

app::MessageRequest question() {
  return {"question", "Recursive folder scan", "Scan subfolders too?", {"Scan", "Cancel"}, "Cancel", "Cancel"};
}

TEST(MessageAnswers, AButtonAnswersItsLabel) {
  EXPECT_EQ(answerFor(0, question()), "Scan");
  EXPECT_EQ(answerFor(1, question()), "Cancel");
}

TEST(MessageAnswers, ClosingWithoutAButtonAnswersTheCancelButton) {
  auto request = question();
  request.buttons = {"Include values", "Keep masked"};
  request.cancelButton = "Keep masked";
  EXPECT_EQ(answerFor(GTK_RESPONSE_DELETE_EVENT, request), "Keep masked");
  request.cancelButton.clear();
  EXPECT_EQ(answerFor(GTK_RESPONSE_DELETE_EVENT, request), "Cancel");
  EXPECT_EQ(answerFor(7, request), "Cancel");
}

TEST(MessageAnswers, NoLabelsMeansOneAcknowledgement) {
  const app::MessageRequest info{"info", "Import in progress", "Wait.", {}, {}, {}};
  EXPECT_EQ(buttonLabels(info), std::vector<std::string>{"OK"});
  EXPECT_EQ(answerFor(0, info), "OK");
  EXPECT_EQ(answerFor(GTK_RESPONSE_DELETE_EVENT, info), "Cancel");
}

TEST(FilterPatterns, SplitAtSemicolons) {
  EXPECT_EQ(splitPatterns("*.env;*.json;.env;.env.*"),
            (std::vector<std::string>{"*.env", "*.json", ".env", ".env.*"}));
  EXPECT_EQ(splitPatterns("*"), std::vector<std::string>{"*"});
  EXPECT_EQ(splitPatterns(";*.ini;;"), std::vector<std::string>{"*.ini"});
  EXPECT_TRUE(splitPatterns("").empty());
}

TEST(EventScript, TextsStayInsideTheirStringLiterals) {
  EXPECT_EQ(PageEvents::dispatchScript("notice", "Done."),
            R"(window.varnelShell && window.varnelShell.dispatch("notice", "Done.");)");
  EXPECT_EQ(PageEvents::dispatchScript("drop", "[\"/a \\\"b\\\".env\"]"),
            R"(window.varnelShell && window.varnelShell.dispatch("drop", "[\"/a \\\"b\\\".env\"]");)");
  EXPECT_EQ(PageEvents::dispatchScript("notice", "a\"); alert(1); (\"\nb"),
            R"(window.varnelShell && window.varnelShell.dispatch("notice", "a\"); alert(1); (\"\nb");)");
}

}  // namespace
}  // namespace varnel::shell::desktop
