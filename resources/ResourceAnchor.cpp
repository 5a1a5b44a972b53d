// Keeps the resource library non-empty when no fragment adds files.
int peloraResourceAnchor() { return 0; }
