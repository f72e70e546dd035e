// The bundled font faces; see fonts.css.
import './fonts.css';
