import { Trash2 } from 'lucide-react';
import Button from './Button';

/** The icon button that deletes one row; the label is its tooltip and accessible name. */
export default function DeleteButton({ onClick, label }: { onClick: () => void; label: string }) {
  return (
    <Button variant="icon" title={label} aria-label={label} onClick={onClick}>
      <Trash2 size={14} />
    </Button>
  );
}
