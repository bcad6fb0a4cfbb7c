// Replaced by the first window sources.
