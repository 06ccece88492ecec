// Code of the project that uses Quon, written to its own warning flags: a loop variable that
// shadows a parameter is fine by them, and an error under Quon's -Wshadow -Werror.
int sum_below(int limit);

int sum_below(int limit) {
  int total = 0;
  for (int next = 0; next < limit; ++next) {
    {
      const int limit = next;  // the shadow Quon's flags would refuse
      total += limit;
    }
  }
  return total;
}
