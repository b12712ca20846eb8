// Program entry of Typekeeper.exe.
int main() { return 0; }
