// A rupee amount in English words with the crore, lakh and thousand grouping,
// for the amount-in-words line of printed vouchers and memos.

import { hundredths } from './format';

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

/** Words of 0 to 999 ("" for zero). */
function below1000(n: number): string {
  const hundreds = Math.floor(n / 100);
  const rest = n % 100;
  const tail = rest < 20 ? UNITS[rest] : TENS[Math.floor(rest / 10)] + (rest % 10 ? `-${UNITS[rest % 10]}` : '');
  if (hundreds === 0) return tail;
  return `${UNITS[hundreds]} hundred${rest ? ` and ${tail}` : ''}`;
}

/** Words of any whole count: below a thousand directly, above it in thousands (for crores beyond 999). */
function wholeWords(n: number): string {
  if (n < 1000) return below1000(n);
  const thousands = Math.floor(n / 1000);
  const rest = n % 1000;
  return `${wholeWords(thousands)} thousand${rest ? ` ${below1000(rest)}` : ''}`;
}

export function numberToWordsEnglish(amount: number): string {
  // Rounded to paisas as every money figure is shown, so the words say the figure printed beside them.
  const totalPaisas = Math.abs(hundredths(amount));
  const rupees = Math.floor(totalPaisas / 100);
  const paisas = totalPaisas % 100;
  if (rupees === 0 && paisas === 0) return 'Zero Rupees Only';

  const crores = Math.floor(rupees / 10_000_000);
  let rest = rupees % 10_000_000;
  const lakhs = Math.floor(rest / 100_000);
  rest %= 100_000;
  const thousands = Math.floor(rest / 1000);
  rest %= 1000;
  const hundreds = Math.floor(rest / 100);
  const lastTwo = rest % 100;

  let text = '';
  if (crores) text += `${wholeWords(crores)} crore `;
  if (lakhs) text += `${below1000(lakhs)} lakh `;
  if (thousands) text += `${below1000(thousands)} thousand `;
  if (hundreds) text += `${UNITS[hundreds]} hundred `;
  if (lastTwo) text += `${text ? 'and ' : ''}${below1000(lastTwo)} `;

  // Below one rupee the text still opens with "Rupees": "Rupees and seventy-five paisas Only".
  const words = text.trim();
  let result = words ? `Rupees ${words}` : 'Rupees';
  if (paisas) result += ` and ${below1000(paisas)} paisas`;
  return `${result} Only`;
}
