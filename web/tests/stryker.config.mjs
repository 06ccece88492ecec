// Stryker's mutation testing of the page's modules, run from the repository's folder by
// scripts/mutate-web.sh (see docs/mutation.md). Each mutant is judged by the browser tests, which
// scripts/mutate-web.sh --one runs against the page built with that mutant's modules.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

export default {
  testRunner: 'command',
  commandRunner: { command: `bash "${repository}/scripts/mutate-web.sh" --one` },
  mutate: ['web/*.js', '!web/service_worker.js'],
  // The sandboxes hold the page's modules alone; the page around them is the built one.
  ignorePatterns: ['/*', '!/web', '/web/*', '!/web/*.js'],
  symlinkNodeModules: false,
  // Stryker would mark every module for TypeScript; the browser tests compare files byte for byte.
  disableTypeChecks: false,
  // Beside the repository, as scripts/mutate.py keeps its copies.
  tempDirName: `${repository}-mutation-scratch/stryker`,
  // Past the dry run's time, half as much again and a minute more, a mutant's run is a time-out (killed).
  timeoutMS: 60000,
  coverageAnalysis: 'off',
  // The faults the C++ tool plants, and their kin in JavaScript. A text changed is a fault that the
  // texts' own comparisons find, or one no player would call a fault; it would be half the mutants.
  mutator: { excludedMutations: ['StringLiteral', 'Regex'] },
  reporters: ['clear-text', 'dots', 'json'],
  jsonReporter: { fileName: `${repository}-mutation-scratch/stryker-report.json` },
};
