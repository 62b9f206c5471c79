// The choices of a class's level (?niveau=cm1), for the page and the
// teacher's page alike, which make-site each give a copy of this file: the
// kinds drawn and the factors of kinds 5 to 7. The teachers' guide says
// what each holds and on what it rests.
const KINDS = [1, 2, 3, 4, 5, 6, 7];
const FACTORS = [10, 100, 1000];
const LEVELS = {
  cm1: { name: 'CM1', kinds: [1, 2, 3, 4, 5, 7], factors: [10] },
  cm2: { name: 'CM2', kinds: [1, 2, 3, 4, 5, 7], factors: [10, 100, 1000] },
  '6e': { name: '6e', kinds: KINDS, factors: FACTORS },
};
