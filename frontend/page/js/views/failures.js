// How the page names a file that could not be read as a configuration, by
// the kind of failure the backend reports for it.
const labels = {
  syntax: 'Syntax error',
  'size limit': 'Size limit exceeded',
  encoding: 'Encoding error',
  'structural limit': 'Structural limit exceeded',
  unreadable: 'Unreadable file',
  'unsupported format': 'Unsupported format',
};

export const failureLabel = (failure) => labels[failure] ?? labels.syntax;

// The card's word for a file: valid, or what kept it from being read.
export const fileState = (file) => (file.valid ? 'Valid syntax' : failureLabel(file.failure));
