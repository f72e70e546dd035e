import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import SignaturePad, { toBitmapPoint } from './SignaturePad';
import { flush, Harness } from '../testSupport/harness';

describe('SignaturePad', () => {
  it.each([
    [125, 0, { left: 0, top: 0, width: 250, height: 140 }, 250, 0],
    [110, 80, { left: 10, top: 10, width: 500, height: 140 }, 100, 80],
  ])('maps (%i, %i) on %j to bitmap (%i, %i)', (cx, cy, rect, x, y) => {
    expect(toBitmapPoint(cx, cy, rect)).toEqual({ x, y });
  });

  it('reports each finished stroke once and the empty text on clear', () => {
    const ctx = { beginPath: vi.fn(), moveTo: vi.fn(), lineTo: vi.fn(), stroke: vi.fn(), clearRect: vi.fn() };
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(ctx as never);
    vi.spyOn(HTMLCanvasElement.prototype, 'toDataURL').mockReturnValue('data:image/png;base64,AAAA');
    const onSave = vi.fn();
    const { container } = render(<SignaturePad onSaveSignature={onSave} />);
    const canvas = container.querySelector('canvas')!;
    fireEvent.mouseDown(canvas, { clientX: 5, clientY: 5 });
    fireEvent.mouseMove(canvas, { clientX: 20, clientY: 20 });
    fireEvent.mouseLeave(canvas);
    fireEvent.mouseMove(canvas, { clientX: 30, clientY: 30 }); // back inside with the button held: no drawing
    fireEvent.mouseUp(canvas);
    expect(ctx.lineTo).toHaveBeenCalledTimes(1);
    expect(onSave.mock.calls).toEqual([['data:image/png;base64,AAAA']]);
    expect(screen.getByAltText('Signature Preview')).toBeTruthy();
    fireEvent.click(screen.getByText(/Clear Canvas/));
    expect(onSave).toHaveBeenLastCalledWith('');
    expect(screen.getByText('No signature saved. Draw on canvas or upload scan.')).toBeTruthy();
  });

  // 1 MiB of zero bytes as the data address a reader makes of it.
  const MIB_OF_ZEROS = `data:image/png;base64,${'A'.repeat(4 * 349525)}AA==`;

  it.each([
    [1048576, 'taken', MIB_OF_ZEROS],
    [1048577, 'refused', null],
  ])('an uploaded scan of %i bytes is %s: at most 1 MiB, as the logo', async (size, _, taken) => {
    const onSave = vi.fn();
    const { container } = render(
      <Harness>
        <SignaturePad onSaveSignature={onSave} />
      </Harness>,
    );
    const scan = new File([new Uint8Array(size)], 'signature.png', { type: 'image/png' });
    fireEvent.change(container.querySelector('input[type="file"]')!, { target: { files: [scan] } });
    if (taken) {
      await waitFor(() => expect(onSave).toHaveBeenCalledWith(taken));
      expect(screen.queryByText('Signature file must be under 1MB in size.')).toBeNull();
    } else {
      expect(await screen.findByText('Signature file must be under 1MB in size.')).toBeTruthy();
      await flush();
      expect(onSave).not.toHaveBeenCalled();
      expect(screen.getByText('No signature saved. Draw on canvas or upload scan.')).toBeTruthy();
    }
  });
});
