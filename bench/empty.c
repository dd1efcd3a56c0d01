/* The cost of starting and ending a static process. */
int main(void) { return 0; }
