// What the page specs check with: a command reply's value and a notification's text.
import assert from 'node:assert/strict';

// The value of a reply from `app.invoke`; a failed reply fails the test with the command's text.
export const value = (r) => {
  assert.equal(r.ok, true, r.error);
  return r.value;
};

// The newest notification on `page` with this title; resolves with its whole text.
export async function toast(page, title) {
  const card = page.locator('[role="alert"]').filter({ hasText: title }).last();
  await card.waitFor({ timeout: 10000 });
  return card.textContent();
}
