import { boot } from '../shell/boot';
import NotFoundPage from '../shell/NotFoundPage';

boot(['/404/', '/_not-found/'], NotFoundPage);
