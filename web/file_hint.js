// file_hint.js - opened from the disk (file://), a browser runs no module
// script, so the page would stay at "Loading the reader…": this plain
// script, which does run there, points to the page made for the disk.
'use strict';
if (location.protocol === 'file:') {
  const status = document.getElementById('status');
  status.textContent = 'Opened from the disk, this page cannot load its reader: open ';
  const link = document.createElement('a');
  link.href = 'pic-viewer.html';
  link.textContent = 'pic-viewer.html';
  status.append(link, ', the same viewer in one file, made for the disk.');
}
