// Linked with every object of the engine library and nothing else: a call
// into SDL, SQLite or libcurl anywhere in the engine fails this link.
int main() {
    return 0;
}
