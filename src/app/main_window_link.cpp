// The main window's watch on the altimeter link. The link has no time-outs:
// a wait that overruns leaves it busy until the COM port is selected again,
// and the user is told so once.
#include "app/app_texts.h"
#include "app/main_window.h"
#include "ui/user_dialogs.h"

namespace kavro {

void TForm1::WatchLink() {
  if (!context_.HasObjects())
    return;
  const std::optional<LinkOverrun> overrun = linkWatch_.Look(context_.link());
  // The message box runs the event loop, and with it the task timer: the
  // watch goes on meanwhile, but no box opens over another.
  if (!overrun || tellingOverrun_ || toldWait_ == overrun->wait.number)
    return;
  // An altimeter that is switched off is waited for quietly, as ever; other
  // data where its prompt should be is worth a word (the wrong port).
  if (overrun->wait.afterLinkUp && overrun->received == 0)
    return;
  toldWait_ = overrun->wait.number;
  tellingOverrun_ = true;
  dialogs_.Tell(LinkOverrunText(*overrun), QLatin1String(TVORN2::kRefusalCaption),
                MessageIcon::Exclamation);
  tellingOverrun_ = false;
}

} // namespace kavro
