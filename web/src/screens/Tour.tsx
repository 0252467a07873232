// The tour's chunk.
export { Tour, type TourProps } from './tour/Tour';
