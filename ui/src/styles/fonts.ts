// Fonts are bundled with the pages: the app runs offline, nothing is fetched from a font service.
import '@fontsource/merriweather-sans/400.css';
import '@fontsource/merriweather-sans/500.css';
import '@fontsource/merriweather-sans/600.css';
import '@fontsource/merriweather-sans/700.css';
import '@fontsource/merriweather-sans/800.css';
import '@fontsource/ibm-plex-mono/400.css';
import '@fontsource/ibm-plex-mono/500.css';
import '@fontsource/ibm-plex-mono/600.css';
import '@fontsource/ibm-plex-mono/700.css';
import '@fontsource/noto-nastaliq-urdu/400.css';
import '@fontsource/noto-nastaliq-urdu/700.css';
import '@fontsource-variable/inter/wght.css';
