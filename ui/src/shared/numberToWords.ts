// A rupee amount in English words with the crore / lakh / thousand grouping, for the amount-in-words
// line of printed memos and vouchers.

const UNITS = [
  '',
  'one',
  'two',
  'three',
  'four',
  'five',
  'six',
  'seven',
  'eight',
  'nine',
  'ten',
  'eleven',
  'twelve',
  'thirteen',
  'fourteen',
  'fifteen',
  'sixteen',
  'seventeen',
  'eighteen',
  'nineteen',
];
const TENS = ['', '', 'twenty', 'thirty', 'forty', 'fifty', 'sixty', 'seventy', 'eighty', 'ninety'];

// Words of 0 to 999; zero gives no words.
function belowThousand(n: number): string {
  if (n === 0) return '';
  if (n < 20) return UNITS[n];
  if (n < 100) return TENS[Math.floor(n / 10)] + (n % 10 ? `-${UNITS[n % 10]}` : '');
  const rest = n % 100;
  return `${UNITS[Math.floor(n / 100)]} hundred` + (rest ? ` and ${belowThousand(rest)}` : '');
}

// Words of a whole number of rupees, each part followed by a blank. A crore count of a thousand or
// more is itself spelled with this grouping ("one thousand crore").
function rupeeWords(rupees: number): string {
  let text = '';
  const crores = Math.floor(rupees / 10000000);
  let rest = rupees % 10000000;
  const lakhs = Math.floor(rest / 100000);
  rest %= 100000;
  const thousands = Math.floor(rest / 1000);
  rest %= 1000;
  const hundreds = Math.floor(rest / 100);
  const lastTwo = rest % 100;

  if (crores) text += `${crores < 1000 ? belowThousand(crores) : rupeeWords(crores).trim()} crore `;
  if (lakhs) text += `${belowThousand(lakhs)} lakh `;
  if (thousands) text += `${belowThousand(thousands)} thousand `;
  if (hundreds) text += `${UNITS[hundreds]} hundred `;
  if (lastTwo) text += `${text ? 'and ' : ''}${belowThousand(lastTwo)}`;
  return text;
}

export function numberToWordsEnglish(amount: number): string {
  const value = Number.isFinite(amount) ? Math.abs(amount) : 0;
  // Hundredths rounded half up, on the decimal digits the amount was written with.
  const cents = Math.round(Number((value * 100).toPrecision(15)));
  const rupees = Math.floor(cents / 100);
  const paisas = cents % 100;

  if (rupees === 0 && paisas === 0) return 'Zero Rupees Only';

  const rupeeText = rupees === 0 ? 'zero' : rupeeWords(rupees).trim();
  let text = `Rupees ${rupeeText}`;
  if (paisas) text += ` and ${belowThousand(paisas)} paisas`;
  return `${text.charAt(0).toUpperCase()}${text.slice(1)} Only`;
}
