import { useEffect, useRef, useState, type ChangeEvent, type MouseEvent, type TouchEvent } from 'react';
import { Check, CircleCheck, PenTool, RotateCcw, Upload } from 'lucide-react';
import { readChosenImage } from './imageUpload';
import { useToast } from './toast/NotificationProvider';
import styles from './SignaturePad.module.css';

export const SIGNATURE_WIDTH = 500;
export const SIGNATURE_HEIGHT = 160;

export interface SignaturePadProps {
  initialSignatureBase64?: string;
  onSaveSignature: (dataUrl: string) => void;
}

type PointerLike = MouseEvent<HTMLCanvasElement> | TouchEvent<HTMLCanvasElement>;

/** Maps a pointer position on the drawn canvas into bitmap pixels. */
export function toBitmapPoint(
  clientX: number,
  clientY: number,
  rect: { left: number; top: number; width: number; height: number },
): { x: number; y: number } {
  const sx = rect.width > 0 ? SIGNATURE_WIDTH / rect.width : 1;
  const sy = rect.height > 0 ? SIGNATURE_HEIGHT / rect.height : 1;
  return { x: (clientX - rect.left) * sx, y: (clientY - rect.top) * sy };
}

export default function SignaturePad({ initialSignatureBase64, onSaveSignature }: SignaturePadProps) {
  const toast = useToast();
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const fileRef = useRef<HTMLInputElement>(null);
  const drawing = useRef(false);
  const [active, setActive] = useState<string>(initialSignatureBase64 ?? '');

  useEffect(() => {
    if (initialSignatureBase64) setActive(initialSignatureBase64);
  }, [initialSignatureBase64]);

  const pointOf = (e: PointerLike) => {
    const canvas = canvasRef.current!;
    const rect = canvas.getBoundingClientRect();
    const source = 'touches' in e ? (e.touches[0] ?? e.changedTouches[0]) : e;
    return toBitmapPoint(source.clientX, source.clientY, rect);
  };

  const exportBitmap = () => {
    const url = canvasRef.current?.toDataURL('image/png') ?? '';
    setActive(url);
    onSaveSignature(url);
  };

  const start = (e: PointerLike) => {
    e.preventDefault();
    const ctx = canvasRef.current?.getContext('2d');
    if (!ctx) return;
    drawing.current = true;
    const { x, y } = pointOf(e);
    ctx.beginPath();
    ctx.moveTo(x, y);
    ctx.strokeStyle = '#0f172a';
    ctx.lineWidth = 3;
    ctx.lineCap = 'round';
    ctx.lineJoin = 'round';
  };

  const move = (e: PointerLike) => {
    if (!drawing.current) return;
    e.preventDefault();
    const ctx = canvasRef.current?.getContext('2d');
    if (!ctx) return;
    const { x, y } = pointOf(e);
    ctx.lineTo(x, y);
    ctx.stroke();
  };

  const end = () => {
    if (!drawing.current) return;
    drawing.current = false;
    exportBitmap();
  };

  const clear = () => {
    const canvas = canvasRef.current;
    canvas?.getContext('2d')?.clearRect(0, 0, SIGNATURE_WIDTH, SIGNATURE_HEIGHT);
    setActive('');
    onSaveSignature('');
  };

  const onFile = (e: ChangeEvent<HTMLInputElement>) =>
    readChosenImage(
      e,
      'Signature',
      (message, title) => toast.warning(message, title),
      (url) => {
        setActive(url);
        onSaveSignature(url);
      },
    );

  return (
    <div className={styles.signaturePad}>
      <div className={styles.titleRow}>
        <PenTool size={14} className={styles.titleIcon} />
        <span>Owner / Proprietor Digital Signature Pad</span>
      </div>
      <div className={styles.columns}>
        <div className={styles.drawColumn}>
          <canvas
            ref={canvasRef}
            width={SIGNATURE_WIDTH}
            height={SIGNATURE_HEIGHT}
            className={styles.canvas}
            onMouseDown={start}
            onMouseMove={move}
            onMouseUp={end}
            onMouseLeave={end}
            onTouchStart={start}
            onTouchMove={move}
            onTouchEnd={end}
          />
          <div className={styles.buttonRow}>
            <button type="button" className={styles.clearBtn} onClick={clear}>
              <RotateCcw size={12} /> Clear Canvas
            </button>
            <button type="button" className={styles.saveBtn} onClick={exportBitmap}>
              <Check size={12} /> Save Signature
            </button>
          </div>
        </div>
        <div className={styles.uploadColumn}>
          <div className={styles.uploadLabel}>Upload Scanned PNG Signature:</div>
          <button type="button" className={styles.browseBtn} onClick={() => fileRef.current?.click()}>
            <Upload size={12} /> Browse File
          </button>
          <input ref={fileRef} type="file" accept="image/png,image/jpeg" hidden onChange={onFile} />
          <div className={styles.previewArea}>
            {active ? (
              <>
                <div className={styles.activeLabel}>
                  <CircleCheck size={11} /> Active Signature:
                </div>
                <img src={active} alt="Signature Preview" className={styles.preview} />
              </>
            ) : (
              <div className={styles.noSignature}>No signature saved. Draw on canvas or upload scan.</div>
            )}
          </div>
        </div>
      </div>
    </div>
  );
}
