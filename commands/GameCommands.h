// The action, animation, game and browser commands: start and stop actions
// and animations through the running lists, replace the running game with
// another game file, and open a web address in a store overlay or the
// desktop's browser.
#pragma once

#include "base/WString.h"
#include "commands/framework/CommandFramework.h"
#include "commands/framework/TCommand.h"
#include "data/TCorObjRef.h"

// startAction(action) -> the running action's active copy (the one already
// running for that data object, if any); the empty object for none.
class CmdStartAction : public TCommand {
 public:
  static constexpr char16_t kName[] = u"startAction";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  TCorObjRef m_action;
};

// stopAction(activeAction): stops the running action of that active copy; a
// data action matches none.
class CmdStopAction : public TCommand {
 public:
  static constexpr char16_t kName[] = u"stopAction";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  TCorObjRef m_action;
};

// startAnimation(animation [, reverse]) -> the started animation's active
// copy; the empty object when it runs already or nothing started.
class CmdStartAnimation : public TCommand {
 public:
  static constexpr char16_t kName[] = u"startAnimation";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  TCorObjRef m_animation;
  bool m_reverse = false;
};

// stopAnimation(animation): hides the running instance of the data object.
class CmdStopAnimation : public TCommand {
 public:
  static constexpr char16_t kName[] = u"stopAnimation";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  TCorObjRef m_animation;
};

// replaceGame(path): the game file at the path relative to the running
// one's folder replaces the running game and starts; fails when it cannot.
class CmdReplaceGame : public TCommand {
 public:
  static constexpr char16_t kName[] = u"replaceGame";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  WString m_path;
};

// startDefaultBrowser(url) -> true. Every present store platform is asked
// to show the page in its overlay; when the last one asked did not (or none
// is present), the desktop opens it.
class CmdStartDefaultBrowser : public TCommand {
 public:
  static constexpr char16_t kName[] = u"startDefaultBrowser";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  WString m_url;
};

// What opens an address on the desktop: OpenWithShell unless replaced
// (tests record the addresses instead). Returns the opener before; null
// puts OpenWithShell back.
using TUrlOpener = bool (*)(const WString& url);
TUrlOpener SetUrlOpener(TUrlOpener opener);
