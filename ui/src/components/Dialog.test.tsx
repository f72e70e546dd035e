import { describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import Dialog, { DialogBody, DialogHeader } from './Dialog';

function renderDialog(closeOnBackdrop?: boolean) {
  const onClose = vi.fn();
  render(
    <Dialog label="Sample" onClose={onClose} closeOnBackdrop={closeOnBackdrop} testId="backdrop">
      <DialogHeader title="Sample Title" closeLabel="Close Sample" onClose={onClose} />
      <DialogBody>
        <p>Inside</p>
      </DialogBody>
    </Dialog>,
  );
  return onClose;
}

describe('Dialog', () => {
  it.each([
    ['closes on a click beside the card', undefined, 1],
    ['stays open on a click beside a form that keeps its input', false, 0],
  ])('%s', (_name, closeOnBackdrop, closes) => {
    const onClose = renderDialog(closeOnBackdrop);
    fireEvent.click(screen.getByText('Inside'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId('backdrop'));
    expect(onClose).toHaveBeenCalledTimes(closes);
  });

  it('is a named modal dialog whose close button closes it', () => {
    const onClose = renderDialog();
    const dialog = screen.getByRole('dialog', { name: 'Sample' });
    expect(dialog.getAttribute('aria-modal')).toBe('true');
    fireEvent.click(screen.getByRole('button', { name: 'Close Sample' }));
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});
