#pragma once

class QLabel;
class QString;

namespace kavro {

// A label that shows the value of a caption beside it ("Apogee Pyro",
// "Link"). On this Qt a screen reader hears a label's accessible name and
// never its text once a name is set, so the name carries both:
// "Apogee Pyro: GOOD". The caption is kept with the label.
void SetValueCaption(QLabel& label, const QString& caption);
// Shows value, and names the label with its caption and that value.
void ShowValue(QLabel& label, const QString& value);

} // namespace kavro
