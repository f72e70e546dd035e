import { House, TriangleAlert } from 'lucide-react';
import { Link } from '../shared/navigation';
import styles from './NotFoundPage.module.css';

export default function NotFoundPage() {
  return (
    <div className={styles.notFoundPage}>
      <div className={styles.card}>
        <div className={styles.badge}>
          <TriangleAlert size={28} />
        </div>
        <h1 className={styles.heading}>404 - Page Not Found</h1>
        <p className={styles.text}>
          The requested module or screen code does not exist in the Enterprise ERP ledger system.
        </p>
        <Link href="/" className={styles.homeLink}>
          <House size={14} /> Return to Dashboard [00]
        </Link>
      </div>
    </div>
  );
}
