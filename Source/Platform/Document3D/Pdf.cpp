/*
 * Turns a model into a PDF held in memory, using qpdf for the object graph and zlib for
 * compression. BuildDocument derives one camera from the model's bounds, renders the poster with
 * it and passes both to WritePdf, so the still picture and the live 3D view start from the same
 * viewpoint. WritePdf works from the inside out: image, appearance, view and PRC stream first,
 * then the annotation and the page that refer to them, and last the document-level entries.
 */
#include "Document3D.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <zlib.h>

#include <cmath>
#include <sstream>

namespace doc3d {
namespace {

using QH = QPDFObjectHandle;

QH Numbers(std::initializer_list<double> values) {
  QH array = QH::newArray();
  for (double v : values) array.appendItem(QH::newReal(v, 6));
  return array;
}

QH Dict() { return QH::newDictionary(); }

// A stream stored with Flate compression. Streams are compressed here rather than
// by the writer so that the PRC stream, whose sections are compressed already, is
// stored as it is.
QH FlateStream(QPDF& pdf, const std::string& data) {
  // compressBound gives the worst-case size, so the output fits. `size` goes in as the capacity
  // and comes back as the length used, hence the resize below. If compression fails, the data is
  // stored without a filter and the stream stays readable.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string packed(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), Z_BEST_SPEED) != Z_OK)
    return QH::newStream(&pdf, data);
  packed.resize(size);
  QH stream = QH::newStream(&pdf);
  stream.replaceStreamData(packed, QH::newName("/FlateDecode"), QH::newNull());
  return stream;
}

QH ViewDictionary(const View& view) {
  QH c2w = QH::newArray();
  // PDF has no notation for NaN or infinity, so such a matrix entry is written as 0 to keep the
  // file parseable.
  for (double v : view.CameraToWorld()) c2w.appendItem(QH::newReal(std::isfinite(v) ? v : 0.0, 9));

  QH projection = Dict();
  projection.replaceKey("/Subtype", QH::newName("/P"));
  projection.replaceKey("/FOV", QH::newReal(view.fov_degrees, 3));
  // Applies the angle to the smaller side, as View::fov_degrees defines it: on an 800 x 600 page,
  // 30 degrees span the 600-point height.
  projection.replaceKey("/PS", QH::newName("/Min"));

  QH background = Dict();
  background.replaceKey("/Subtype", QH::newName("/SC"));
  background.replaceKey("/C", Numbers({1, 1, 1}));

  QH lighting = Dict();
  lighting.replaceKey("/Subtype", QH::newName("/Headlamp"));

  QH rendering = Dict();
  rendering.replaceKey("/Type", QH::newName("/3DRenderMode"));
  rendering.replaceKey("/Subtype", QH::newName("/Solid"));

  QH v = Dict();
  v.replaceKey("/Type", QH::newName("/3DView"));
  v.replaceKey("/XN", QH::newString("Default"));
  v.replaceKey("/IN", QH::newString("Default"));
  // Tells the viewer to take the camera from the /C2W matrix.
  v.replaceKey("/MS", QH::newName("/M"));
  v.replaceKey("/C2W", c2w);
  // The orbit centre lies this far along the viewing direction, which puts it on the target, so
  // rotating turns the model about that point.
  v.replaceKey("/CO", QH::newReal(view.Distance(), 9));
  v.replaceKey("/P", projection);
  v.replaceKey("/BG", background);
  v.replaceKey("/LS", lighting);
  v.replaceKey("/RM", rendering);
  return v;
}

}  // namespace

DocumentParts BuildDocument(const std::string& prc, const TriangleSet& set, const std::string& title, int poster_width,
                            int poster_height) {
  DocumentParts parts;
  parts.view = DefaultView(BoundsOf(set));
  parts.poster = RenderPoster(set, parts.view, poster_width, poster_height);
  parts.pdf = WritePdf(prc, parts.poster, parts.view, title);
  return parts;
}

// `poster.rgb` must hold width x height x 3 bytes, for instance 1,440,000 for 800 x 600, because
// the image dictionary declares that size.
std::string WritePdf(const std::string& prc, const Image& poster, const View& view_in, const std::string& title) {
  const int w = poster.width, h = poster.height;

  QPDF pdf;
  pdf.emptyPDF();

  QH image = FlateStream(pdf, std::string(poster.rgb.begin(), poster.rgb.end()));
  QH image_dict = image.getDict();
  image_dict.replaceKey("/Type", QH::newName("/XObject"));
  image_dict.replaceKey("/Subtype", QH::newName("/Image"));
  image_dict.replaceKey("/Width", QH::newInteger(w));
  image_dict.replaceKey("/Height", QH::newInteger(h));
  image_dict.replaceKey("/ColorSpace", QH::newName("/DeviceRGB"));
  image_dict.replaceKey("/BitsPerComponent", QH::newInteger(8));

  std::ostringstream draw;
  // A PDF image fills a unit square, so the matrix scales it to the page; q and Q keep that
  // scaling from leaking into later drawing.
  draw << "q " << w << " 0 0 " << h << " 0 0 cm /Poster Do Q\n";
  QH xobjects = Dict();
  xobjects.replaceKey("/Poster", image);
  QH resources = Dict();
  resources.replaceKey("/XObject", xobjects);

  // The annotation's appearance: what viewers without 3D support show.
  QH appearance = FlateStream(pdf, draw.str());
  QH appearance_dict = appearance.getDict();
  appearance_dict.replaceKey("/Type", QH::newName("/XObject"));
  appearance_dict.replaceKey("/Subtype", QH::newName("/Form"));
  appearance_dict.replaceKey("/BBox", Numbers({0, 0, double(w), double(h)}));
  appearance_dict.replaceKey("/Resources", resources);

  // Made indirect so that /VA and /3DV below refer to one and the same view object.
  QH view = pdf.makeIndirectObject(ViewDictionary(view_in));
  QH stream3d = QH::newStream(&pdf, prc);
  QH stream3d_dict = stream3d.getDict();
  stream3d_dict.replaceKey("/Type", QH::newName("/3D"));
  stream3d_dict.replaceKey("/Subtype", QH::newName("/PRC"));
  stream3d_dict.replaceKey("/VA", QH::newArray({view}));
  stream3d_dict.replaceKey("/DV", QH::newInteger(0));

  QH activation = Dict();
  activation.replaceKey("/A", QH::newName("/PO"));  // activate when the page opens
  // Deactivates when the page closes; /DIS /I then keeps the artwork instantiated.
  activation.replaceKey("/D", QH::newName("/PC"));
  activation.replaceKey("/DIS", QH::newName("/I"));

  QH normal_appearance = Dict();
  normal_appearance.replaceKey("/N", appearance);

  QH annot = Dict();
  annot.replaceKey("/Type", QH::newName("/Annot"));
  annot.replaceKey("/Subtype", QH::newName("/3D"));
  annot.replaceKey("/Rect", Numbers({0, 0, double(w), double(h)}));
  annot.replaceKey("/F", QH::newInteger(4));  // print
  annot.replaceKey("/Contents", QH::newUnicodeString(title));
  annot.replaceKey("/3DD", stream3d);
  annot.replaceKey("/3DV", view);
  annot.replaceKey("/3DA", activation);
  annot.replaceKey("/3DI", QH::newBool(true));
  annot.replaceKey("/AP", normal_appearance);
  annot = pdf.makeIndirectObject(annot);

  QH page = Dict();
  page.replaceKey("/Type", QH::newName("/Page"));
  page.replaceKey("/MediaBox", Numbers({0, 0, double(w), double(h)}));
  page.replaceKey("/Resources", resources);
  // The page itself draws the poster as well, beneath the annotation, so the picture remains where
  // annotations are not rendered.
  page.replaceKey("/Contents", FlateStream(pdf, draw.str()));
  page.replaceKey("/Annots", QH::newArray({annot}));
  page = pdf.makeIndirectObject(page);
  pdf.addPage(page, false);
  // The back link has to wait until the page is an indirect object; the annotation and page then
  // refer to each other by reference.
  annot.replaceKey("/P", page);

  QH extension = Dict();
  extension.replaceKey("/BaseVersion", QH::newName("/1.7"));
  // Keep this level equal to the one passed to setMinimumPDFVersion below.
  extension.replaceKey("/ExtensionLevel", QH::newInteger(3));
  QH extensions = Dict();
  extensions.replaceKey("/ADBE", extension);
  pdf.getRoot().replaceKey("/Extensions", extensions);

  QH info = Dict();
  info.replaceKey("/Title", QH::newUnicodeString(title));
  info.replaceKey("/Producer", QH::newString("Mesh Gate host"));
  pdf.getTrailer().replaceKey("/Info", pdf.makeIndirectObject(info));

  QPDFWriter writer(pdf);
  writer.setOutputMemory();
  writer.setMinimumPDFVersion("1.7", 3);
  // Derives the file ID from the content instead of the time, so equal input gives an equal ID.
  writer.setDeterministicID(true);
  writer.setCompressStreams(false);
  writer.write();
  auto buffer = writer.getBufferSharedPointer();
  // Copied by length because the PDF contains binary data with zero bytes; `buffer` keeps the
  // memory alive during the copy.
  return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

}  // namespace doc3d
