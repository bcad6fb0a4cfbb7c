// Replaced by the button library sources.
