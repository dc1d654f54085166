// Argument parsing and the choice of front end; nothing else.
int main() { return 0; }
