// A reporter for node --test that ends the run at its first failing test, naming it on standard
// error: for scripts/mutate-web.sh, where one failure is enough to kill a mutant.
import { writeSync } from 'node:fs';

export default async function* firstFailure(source) {
  for await (const event of source) {
    if (event.type === 'test:fail') {
      writeSync(2, `failed: ${event.data.name}\n`);
      process.exit(1);
    }
  }
}
